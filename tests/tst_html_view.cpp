// The HTML display: local pages and pictures only, the link rules, the
// click report before the display acts, and the bundled introduction page.

#include "app_error.h"
#include "fonts.h"
#include "html_view.h"
#include "test_support.h"
#include "tst_window_support.h"

#include <QImageReader>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QtTest>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Every picture a document names, in document order.
QStringList ImageNames(const QTextDocument *doc)
{
    QStringList names;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A picture sits in the text as a placeholder character whose format is an image format,
        // so walking the fragments of each block finds it. The name is the src as written in the
        // page, not a resolved path.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                names << f.toImageFormat().name();
        }
    }
    return names;
}

// Every link target a document holds, as written, and its anchor names.
QStringList LinkTargets(const QTextDocument *doc, QStringList *anchorNames)
{
    QStringList targets;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        *anchorNames += b.charFormat().anchorNames(); // an empty <a name> before a block
        // One fragment can carry a target, names or both. A pure <a name> has an empty href, so it
        // adds to the names without putting an empty target in the result.
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && !f.anchorHref().isEmpty())
                targets << f.anchorHref();
            *anchorNames += f.anchorNames();
        }
    }
    return targets;
}

// The middle of a text on screen, in the display's viewport.
QPoint PlaceOf(THtmlView &view, const QString &text)
{
    // The search starts at the top, so the first occurrence counts. A text that isn't there gives
    // a null point, which the caller can test with isNull().
    QTextCursor c = view.document()->find(text);
    if (c.isNull())
        return {};
    QTextCursor mid(view.document());
    // The middle keeps the point off the edges of a link. In "antes ligacao depois" the word spans
    // positions 6 to 13, so the cursor goes to 9, between its third and fourth letters.
    mid.setPosition((c.selectionStart() + c.selectionEnd()) / 2);
    return view.cursorRect(mid).center();
}

// A listening socket on the loopback address that tells whether anybody
// tried to connect.
class TListener
{
public:
    TListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for any free one.
        // getsockname() then reads back the port that was given.
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The steps run in this order and stop at the first failure. The port then stays 0, which
        // the test checks before it relies on the listener.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), len) != 0 || ::listen(m_fd, 4) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
    }
    ~TListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    TListener(const TListener &) = delete;
    TListener &operator=(const TListener &) = delete;

    int Port() const { return m_port; }
    bool Contacted(int waitMs) const
    {
        pollfd p { m_fd, POLLIN, 0 };
        // A listening socket becomes readable once a connection waits in its queue, so no accept()
        // is needed. A timeout returns 0 and an error -1; both count as not contacted.
        return ::poll(&p, 1, waitMs) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A picture resource of a document: the file's bytes as loaded, or the
// picture the display made of them once it has drawn it.
QImage ImageOf(const QTextDocument *doc, const QString &name)
{
    // The key is the src as written in the page, so callers pass the same string that stands in
    // the HTML, "../foto.png" included.
    const QVariant r = doc->resource(QTextDocument::ImageResource, QUrl(name));
    switch (r.userType()) {
    case QMetaType::QPixmap:
        return r.value<QPixmap>().toImage();
    case QMetaType::QImage:
        return r.value<QImage>();
    default:
        // A resource that was refused or never found converts to an empty byte array, and
        // fromData() makes a null image of it. The tests recognise a blocked picture by that.
        return QImage::fromData(r.toByteArray());
    }
}

QString Page(const QString &body)
{
    return QStringLiteral("<html><body>%1</body></html>").arg(body);
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and again for each data row, so
// every run starts with its own folder, message box recorder and display. A slot ending in _data
// supplies the rows for the slot of the same name.
class TestHtmlView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settings();
    void pageTextIsWindows1252();
    void loadWithAnchorScrolls();
    void missingPage_data();
    void missingPage();
    void emptyNameDoesNothing();
    void picturesComeFromLocalFilesOnly();

    void links_data();
    void links();
    void linksResolveAgainstThePageShown();
    void handledLinkIsNotFollowed();
    void missingLinkedPageKeepsThePage();
    void clickReportsTargetAsWrittenBeforeFollowing_data();
    void clickReportsTargetAsWrittenBeforeFollowing();
    void clickOnMissingPageShowsErrorBox();
    void linkCursor();

    void introductionPage();

private:
    std::unique_ptr<TTestAppFolder> m_folder;
    std::unique_ptr<TMessageBoxRecorder> m_boxes;
    std::unique_ptr<THtmlView> m_view;

    THtmlView &ShownView()
    {
        // The fixed size makes a long page need scrolling and leaves empty space below a short
        // one. Tests that click, move the mouse or scroll use this instead of m_view directly,
        // because they need a display that is on screen.
        m_view->resize(400, 200);
        m_view->show();
        if (!QTest::qWaitForWindowExposed(m_view.get()))
            qWarning("display not exposed");
        return *m_view;
    }
};

void TestHtmlView::initTestCase()
{
    // Runs once, before the first init() creates a display.
    InstallFontSubstitutes();
}

void TestHtmlView::init()
{
    m_folder = std::make_unique<TTestAppFolder>();
    m_boxes = std::make_unique<TMessageBoxRecorder>();
    m_view = std::make_unique<THtmlView>();
    // The anchor "meio" is the target of the "#meio" row in links_data().
    m_folder->WriteText(
        QStringLiteral("um.htm"), Page(QStringLiteral("<p>pagina um</p><a name=\"meio\"></a><p>meio</p>")));
    m_folder->WriteText(QStringLiteral("dois.htm"), Page(QStringLiteral("<p>pagina dois</p>")));
    m_folder->WriteText(QStringLiteral("tres.HTML"), Page(QStringLiteral("<p>pagina tres</p>")));
    // This page lies one folder down and names its picture through "..", so the picture is found
    // only if names are resolved against the page's own folder.
    m_folder->WriteText(QStringLiteral("sub/quatro.htm"),
        Page(QStringLiteral("<p>pagina quatro</p><img src=\"../foto.png\">")));
    m_folder->WriteText(QStringLiteral("nota.txt"), QStringLiteral("texto"));
    // The pictures are 20 x 10, a size the tests compare to tell that the real file was decoded.
    m_folder->WritePicture(QStringLiteral("foto.png"), QSize(20, 10), "png");
    m_folder->WritePicture(QStringLiteral("foto.jpg"), QSize(20, 10), "jpeg");
    m_folder->WritePicture(QStringLiteral("quadro.bmp"), QSize(20, 10), "bmp");
    // Qt writes no GIF: the smallest one by hand, 1 x 1.
    m_folder->Write(QStringLiteral("ponto.gif"),
        QByteArray::fromHex("47494638396101000100800000000000ffffff2c00000000010001000002024401003b"));
}

void TestHtmlView::cleanup()
{
    // The display goes first, while the folder its page came from still exists.
    m_view.reset();
    m_boxes.reset();
    m_folder.reset();
}

void TestHtmlView::settings()
{
    THtmlView &v = *m_view;
    m_folder->WriteText(QStringLiteral("pre.htm"), Page(QStringLiteral("<p>texto</p><pre>fixo</pre>")));
    v.LoadPageFile(m_folder->Path(QStringLiteral("pre.htm")));

    QCOMPARE(v.document()->defaultFont().family(), QStringLiteral("Arial"));
    QCOMPARE(v.document()->defaultFont().pointSize(), 9);
    // find() returns a cursor that selects the word, and charFormat() describes the character
    // before the cursor's position, here the last letter of "fixo".
    QTextCursor pre = v.document()->find(QStringLiteral("fixo"));
    QVERIFY(!pre.isNull());
    // value(0) gives an empty string for an empty list, so a missing font family fails the
    // comparison instead of reading past the end.
    QCOMPARE(pre.charFormat().fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    QCOMPARE(v.palette().color(QPalette::Base), QColor(234, 206, 127));
    QCOMPARE(v.frameShape(), QFrame::NoFrame);
    // Neither kind of text selection may be on, while the next check wants links to remain
    // clickable.
    QVERIFY(!(v.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)));
    QVERIFY(v.textInteractionFlags() & Qt::LinksAccessibleByMouse);
    const QTextFrameFormat root = v.document()->rootFrame()->frameFormat();
    QCOMPARE(root.leftMargin(), 2.0);
    QCOMPARE(root.rightMargin(), 2.0);

    // Following links keeps no history.
    v.ActivateLink(QStringLiteral("dois.htm"));
    QVERIFY(!v.isBackwardAvailable());
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("dois.htm")));
}

void TestHtmlView::pageTextIsWindows1252()
{
    // The file is written as raw bytes. 0xE7 and 0xE3 mean the same letters in Latin-1, so it is
    // 0x80 that tells the encodings apart: the euro sign in Windows-1252, a control character in
    // Latin-1.
    m_folder->Write(QStringLiteral("acentos.htm"), "<p>Guia de Arrecada\xE7\xE3o \x80 10</p>");
    m_view->LoadPageFile(m_folder->Path(QStringLiteral("acentos.htm")));
    QVERIFY(m_view->toPlainText().contains(QString::fromUtf8("Guia de Arrecadação € 10")));
}

void TestHtmlView::loadWithAnchorScrolls()
{
    QString body;
    // 200 paragraphs are far taller than the 200 pixel display, so the anchor at the end lies well
    // beyond the 1000 pixels checked below.
    for (int i = 0; i < 200; ++i)
        body += QStringLiteral("<p>linha %1</p>").arg(i);
    body += QStringLiteral("<a name=\"fim\"></a><p>fim</p>");
    m_folder->WriteText(QStringLiteral("longa.htm"), Page(body));
    THtmlView &v = ShownView();
    v.LoadPageFile(m_folder->Path(QStringLiteral("longa.htm")));
    QCOMPARE(v.verticalScrollBar()->value(), 0);
    v.LoadPageFile(m_folder->Path(QStringLiteral("longa.htm#fim")));
    // The part after "#" chooses the place in the page and doesn't become part of the current
    // file's name.
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("longa.htm")));
    // QTRY_VERIFY repeats the check while events are handled, so the scrolling may also happen
    // after LoadPageFile() has returned.
    QTRY_VERIFY(v.verticalScrollBar()->value() > 1000);
    // "#name" within the page scrolls back up, to the page's top margin.
    body.prepend(QStringLiteral("<a name=\"topo\"></a>"));
    // The same name now holds new text, so the load has to read the file again for "topo" to
    // exist.
    m_folder->WriteText(QStringLiteral("longa.htm"), Page(body));
    v.LoadPageFile(m_folder->Path(QStringLiteral("longa.htm#fim")));
    QTRY_VERIFY(v.verticalScrollBar()->value() > 1000);
    v.ActivateLink(QStringLiteral("#topo"));
    QTRY_VERIFY(v.verticalScrollBar()->value() < 10);
}

void TestHtmlView::missingPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file"); // named by the message
    QTest::newRow("plain") << "falta.htm"
                           << "falta.htm";
    QTest::newRow("with anchor") << "falta.htm#parte"
                                 << "falta.htm";
    // The folder exists, but it counts as a file that can't be located, just like a missing name.
    QTest::newRow("a folder") << "sub"
                              << "sub";
}

void TestHtmlView::missingPage()
{
    QFETCH(QString, name);
    QFETCH(QString, file);
    THtmlView &v = *m_view;
    // A good page is loaded first, so that the checks at the end can show that a failed load
    // leaves both its name and its text in place.
    v.LoadPageFile(m_folder->Path(QStringLiteral("um.htm")));
    try {
        v.LoadPageFile(m_folder->Path(name));
        QFAIL("no error");
    } catch (const TAppError &e) {
        QCOMPARE(e.Kind(), TErrorKind::InOut);
        QCOMPARE(e.Message(), QStringLiteral("Can't locate file: ") + m_folder->Path(file));
    }
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("um.htm")));
    QVERIFY(v.toPlainText().contains(QStringLiteral("pagina um")));
}

void TestHtmlView::emptyNameDoesNothing()
{
    m_view->LoadPageFile(m_folder->Path(QStringLiteral("um.htm")));
    // An empty name neither throws nor clears the page.
    m_view->LoadPageFile(QString());
    QCOMPARE(m_view->CurrentFile(), m_folder->Path(QStringLiteral("um.htm")));
    QVERIFY(m_view->toPlainText().contains(QStringLiteral("pagina um")));
}

void TestHtmlView::picturesComeFromLocalFilesOnly()
{
    const TListener server;
    QVERIFY(server.Port() != 0);
    // The remote picture points at the listener's own port, so an attempt to fetch it would be
    // noticed without leaving this machine.
    const QString remote = QStringLiteral("http://127.0.0.1:%1/foto.png").arg(server.Port());
    const QString absolute = QUrl::fromLocalFile(m_folder->Path(QStringLiteral("quadro.bmp"))).toString();
    // Four kinds of source: a relative name and a file URL, which must load, then an http address
    // and a Qt resource, which must not.
    m_folder->WriteText(QStringLiteral("fotos.htm"),
        Page(QStringLiteral("<img src=\"foto.png\"><img src=\"%1\"><img src=\"%2\">"
                            "<img src=\"qrc:/fundo.bmp\">")
                 .arg(absolute, remote)));
    THtmlView &v = ShownView();
    v.LoadPageFile(m_folder->Path(QStringLiteral("fotos.htm")));
    QCoreApplication::processEvents();
    const auto picture = [&](const QString &src) { return ImageOf(v.document(), src); };
    QCOMPARE(picture(QStringLiteral("foto.png")).size(), QSize(20, 10));
    QCOMPARE(picture(absolute).size(), QSize(20, 10));
    QVERIFY(picture(remote).isNull());
    QVERIFY(picture(QStringLiteral("qrc:/fundo.bmp")).isNull());
    // This comes after the lookups above, so a connection started by one of them counts as well.
    // It waits up to 200 ms for a late one.
    QVERIFY(!server.Contacted(200));
}

void TestHtmlView::links_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("shown"); // in forms/, afterwards
    QTest::addColumn<bool>("picture");
    QTest::newRow("page") << "dois.htm"
                          << "dois.htm" << false;
    // dois.htm has no anchor "fim". The page is still shown, and no error comes of it.
    QTest::newRow("page with anchor") << "dois.htm#fim"
                                      << "dois.htm" << false;
    QTest::newRow(".HTML in capitals") << "tres.HTML"
                                       << "tres.HTML" << false;
    QTest::newRow("page in a folder") << "sub/quatro.htm"
                                      << "sub/quatro.htm" << false;
    QTest::newRow("gif") << "ponto.gif"
                         << "ponto.gif" << true;
    QTest::newRow("jpg") << "foto.jpg"
                         << "foto.jpg" << true;
    QTest::newRow("png") << "foto.png"
                         << "foto.png" << true;
    QTest::newRow("bmp") << "quadro.bmp"
                         << "quadro.bmp" << true;
    // nota.txt exists, so it is its extension and not its absence that keeps um.htm on display.
    // The rows from here on all expect the page to stay.
    QTest::newRow("other extension") << "nota.txt"
                                     << "um.htm" << false;
    QTest::newRow("BACK") << "BACK"
                          << "um.htm" << false;
    QTest::newRow("anchor") << "#meio"
                            << "um.htm" << false;
    // The last part of the address is the name of a page that does exist in the folder, so a
    // display that looked only at the file name would wrongly show dois.htm.
    QTest::newRow("web page") << "http://127.0.0.1/dois.htm"
                              << "um.htm" << false;
    QTest::newRow("mail") << "mailto:alguem@example.org"
                          << "um.htm" << false;
}

void TestHtmlView::links()
{
    QFETCH(QString, target);
    QFETCH(QString, shown);
    QFETCH(bool, picture);
    THtmlView &v = *m_view;
    v.LoadPageFile(m_folder->Path(QStringLiteral("um.htm")));
    // The link is followed directly, without a mouse click and with no click handler set, so the
    // outcome is the display's own rule for the target.
    v.ActivateLink(target);
    QCOMPARE(v.CurrentFile(), m_folder->Path(shown));
    const QStringList images = ImageNames(v.document());
    if (picture) {
        QCOMPARE(images.size(), 1);
        // A picture may count as one placeholder character in the plain text. Anything longer
        // would mean text of the former page was left over.
        QVERIFY(v.toPlainText().trimmed().size() <= 1); // the picture alone
    }
    // Targets that aren't followed are passed over silently, too.
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestHtmlView::linksResolveAgainstThePageShown()
{
    THtmlView &v = ShownView();
    v.LoadPageFile(m_folder->Path(QStringLiteral("sub/quatro.htm")));
    QCOMPARE(ImageOf(v.document(), QStringLiteral("../foto.png")).size(), QSize(20, 10));
    // From sub/ this leads to the dois.htm beside that folder. The comparison below also needs
    // ".." resolved away in the stored name.
    v.ActivateLink(QStringLiteral("../dois.htm"));
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("dois.htm")));
}

void TestHtmlView::handledLinkIsNotFollowed()
{
    THtmlView &v = *m_view;
    QStringList reported;
    // The handler gets the flag by reference. Setting it to true keeps the display from following
    // the link, though the target has been reported.
    v.OnHotSpotClick = [&](const QString &src, bool &handled) {
        reported << src;
        handled = true;
    };
    v.LoadPageFile(m_folder->Path(QStringLiteral("um.htm")));
    v.ActivateLink(QStringLiteral("dois.htm"));
    QCOMPARE(reported, QStringList { "dois.htm" });
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("um.htm")));
}

void TestHtmlView::missingLinkedPageKeepsThePage()
{
    THtmlView &v = *m_view;
    v.LoadPageFile(m_folder->Path(QStringLiteral("um.htm")));
    // One page and one picture, since both kinds of target must fail alike. ActivateLink() passes
    // the error to its caller; a mouse click turns it into a message box, as
    // clickOnMissingPageShowsErrorBox() shows.
    for (const QString &target : { QStringLiteral("falta.htm"), QStringLiteral("falta.gif") }) {
        QVERIFY_THROWS_EXCEPTION(TAppError, v.ActivateLink(target));
        QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("um.htm")));
    }
}

void TestHtmlView::clickReportsTargetAsWrittenBeforeFollowing_data()
{
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("followed"); // shown afterwards, in forms/
    QTest::newRow("page") << "dois.htm"
                          << "dois.htm";
    // The blanks and small letters must reach the handler unchanged. If " BACK" were trimmed, the
    // report would read "BACK" and the comparison with href would fail.
    QTest::newRow("blank before BACK") << " BACK"
                                       << "links.htm";
    QTest::newRow("blank after BACK") << "BACK "
                                      << "links.htm";
    QTest::newRow("small letters") << "back"
                                   << "links.htm";
}

void TestHtmlView::clickReportsTargetAsWrittenBeforeFollowing()
{
    QFETCH(QString, href);
    QFETCH(QString, followed);
    m_folder->WriteText(QStringLiteral("links.htm"),
        Page(QStringLiteral("<p>antes <a href=\"%1\">ligacao</a> depois</p>").arg(href)));
    THtmlView &v = ShownView();
    v.LoadPageFile(m_folder->Path(QStringLiteral("links.htm")));
    QStringList reported;
    QString shownWhenReported;
    v.OnHotSpotClick = [&](const QString &src, bool &handled) {
        // A failure here leaves only the lambda, so the test is marked as failed but runs on. The
        // flag is left false, which lets the display follow the link.
        QVERIFY(!handled);
        reported << src;
        // Taken during the report: for the "page" row this is still links.htm, while the current
        // file is dois.htm after the click. That difference proves the order.
        shownWhenReported = v.CurrentFile();
    };
    // The place is valid only for the page as now laid out, so it is taken after the page is shown
    // and loaded.
    const QPoint place = PlaceOf(v, QStringLiteral("ligacao"));
    QVERIFY(!place.isNull());
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(reported, QStringList { href });
    QCOMPARE(shownWhenReported, m_folder->Path(QStringLiteral("links.htm")));
    QCOMPARE(v.CurrentFile(), m_folder->Path(followed));
    // A click beside the link reports nothing.
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(1, v.viewport()->height() - 2));
    QCOMPARE(reported.size(), 1);
}

void TestHtmlView::clickOnMissingPageShowsErrorBox()
{
    m_folder->WriteText(
        QStringLiteral("links.htm"), Page(QStringLiteral("<p><a href=\"falta.htm\">ligacao</a></p>")));
    THtmlView &v = ShownView();
    v.LoadPageFile(m_folder->Path(QStringLiteral("links.htm")));
    QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, PlaceOf(v, QStringLiteral("ligacao")));
    QCOMPARE(m_boxes->boxes.size(), 1);
    // The box shows the error's message with a full stop added; the message itself has none, as
    // missingPage() checks.
    QCOMPARE(m_boxes->boxes[0].text,
        QStringLiteral("Can't locate file: ") + m_folder->Path(QStringLiteral("falta.htm")) + u'.');
    QCOMPARE(v.CurrentFile(), m_folder->Path(QStringLiteral("links.htm")));
}

void TestHtmlView::linkCursor()
{
    // The repeated word puts plain text well to the left of the link. PlaceOf() picks its first
    // occurrence for the move off the link.
    m_folder->WriteText(QStringLiteral("links.htm"),
        Page(QStringLiteral("<p>antes antes antes <a href=\"dois.htm\">ligacao</a></p>")));
    THtmlView &v = ShownView();
    // A cross differs from the usual pointing hand over links, so seeing it proves that the cursor
    // set here is the one in use.
    v.SetLinkCursor(QCursor(Qt::CrossCursor));
    v.LoadPageFile(m_folder->Path(QStringLiteral("links.htm")));
    QTest::mouseMove(v.viewport(), PlaceOf(v, QStringLiteral("ligacao")));
    QTRY_COMPARE(v.viewport()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseMove(v.viewport(), PlaceOf(v, QStringLiteral("antes")));
    QTRY_VERIFY(v.viewport()->cursor().shape() != Qt::CrossCursor);
}

// The bundled page: Portuguese, its pictures decode, its links lead somewhere.
void TestHtmlView::introductionPage()
{
    // This test reads the page from the source tree, not from the temporary folder. The macro must
    // be a string literal, as it is joined with the rest at compile time.
    const QString forms = QStringLiteral(PRAVINTA_SOURCE_DIR "/forms/");
    THtmlView &v = ShownView();
    v.LoadPageFile(forms + QStringLiteral("abre.htm"));
    const QString text = v.toPlainText();
    for (const char *word : { "Imprimir", "Salvar Guia", "Abrir Guia", "formulário" })
        QVERIFY2(text.contains(QString::fromUtf8(word)), word);

    QSet<QByteArray> formats;
    const QStringList images = ImageNames(v.document());
    QVERIFY(!images.isEmpty());
    for (const QString &name : images) {
        QImageReader reader(forms + name);
        formats.insert(reader.format()); // from the content, not the name
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(name + u' ' + reader.errorString()));
        // The file is decoded here separately, and the display's own copy must have the same size,
        // so a picture that decodes but isn't loaded by the display fails too.
        QCOMPARE(ImageOf(v.document(), name).size(), img.size());
    }
    QVERIFY(formats.contains("jpeg"));
    QVERIFY(formats.contains("gif"));

    QStringList anchors;
    const QStringList targets = LinkTargets(v.document(), &anchors);
    QVERIFY(!targets.isEmpty());
    for (const QString &target : targets) {
        // "#name" must match an anchor in this page. For other targets the part before "#" must
        // exist as a file: "a.htm#b" checks a.htm and doesn't look for b inside it. A web address
        // would fail here.
        if (target.startsWith(u'#'))
            QVERIFY2(anchors.contains(target.mid(1)), qPrintable(target));
        else
            QVERIFY2(QFileInfo::exists(forms + target.section(u'#', 0, 0)), qPrintable(target));
    }
}

QTEST_MAIN(TestHtmlView)

#include "tst_html_view.moc"
