// The main window under the offscreen platform: its components, the start
// with the introduction page, the display states, the exit and the credit,
// and the application's handling of errors that escape a handler.

#include "NumEdit.h"
#include "app_error.h"
#include "credits.h"
#include "fonts.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "pravinta_application.h"
#include "test_support.h"
#include "tst_window_support.h"

#include <QFileDialog>
#include <QLibraryInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

// Throws from its event handler for one kind of event and counts another.
class TThrowingObject : public QObject
{
public:
    // Both values lie in the range Qt leaves to applications, so Qt's own events do not trigger
    // the throw or change the count.
    static constexpr QEvent::Type Throw = QEvent::User;
    static constexpr QEvent::Type Count = QEvent::Type(QEvent::User + 1);

    // Must be set before a Throw event arrives: an empty std::function would throw
    // std::bad_function_call instead of the error under test.
    std::function<void()> thrower;
    int counted = 0;

    bool event(QEvent *e) override
    {
        if (e->type() == Throw)
            thrower();
        if (e->type() == Count) {
            ++counted;
            return true;
        }
        return QObject::event(e);
    }
};

// Throws from a real mouse handler, so the error has to unwind through Qt's widget event delivery
// and not just through the dispatch of a posted event.
class TThrowingWidget : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent *) override { throw TAppError(QStringLiteral("Clique recusado")); }
};

// Searches the whole child tree by object name and gives null when nothing matches, so callers
// check the pointer before using it.
QWidget *Component(const TformFillForm &w, const QString &name)
{
    return w.findChild<QWidget *>(name);
}

} // namespace

// Each test gets a fresh program folder and message recorder from init(), and builds the window
// itself through Window() or ShowWindow(). A test that needs other files at start must change the
// folder before its first call to either.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startShowsIntroductionPage();
    void windowSettings();
    void componentsAtTheirPlaces_data();
    void componentsAtTheirPlaces();
    void clickableComponentsShowTheHand();
    void artwork();
    void editorPanelColor_data();
    void editorPanelColor();
    void formResizeCentresThePanel_data();
    void formResizeCentresThePanel();
    void cornerItemsFollowThePanelsRightEdge();
    void panelScrollsToItsFarthestChild();

    void back_data();
    void back();
    void backFocusesFirstEnabledEditor();
    void backBeforeAnyFormShowsTheFixedContent();
    void infoLinkShowsFormPage();
    void infoLinkWithoutPageDoesNothing();
    void chosenIntroductionKeepsTheFormsEditors();

    void mailLinkOpensContactAddress();
    void mailLinkFailureShowsMessage();

    void missingCatalogueEndsProgramBeforeWindowShows();
    void missingIntroductionPageAtStart();
    void qtDialogsSpeakPortuguese();
    void missingIntroductionPageWhenChosen();
    void uncaughtErrorsAreShownAndProgramGoesOn_data();
    void uncaughtErrorsAreShownAndProgramGoesOn();
    void errorInMouseHandlerIsShown();

    void freeEditorsReleasesEditorsAndFields();
    void exitCommandClosesAndShrinksWindow();

private:
    // The window is declared last so that it is also destroyed first, before the recorder and the
    // folder it works with.
    std::unique_ptr<TTestAppFolder> m_folder;
    std::unique_ptr<TMessageBoxRecorder> m_boxes;
    std::unique_ptr<TformFillForm> m_window;

    // Builds the window on the first call and returns the same one afterwards. The constructor
    // reads the catalogue and the introduction page, so files changed before the first call affect
    // the start, and files changed later affect only what is loaded after it.
    TformFillForm &Window()
    {
        if (!m_window)
            m_window = std::make_unique<TformFillForm>();
        return *m_window;
    }
    // Needed where a test looks at real visibility, focus, window state or layout; the other tests
    // work on a window that is never shown.
    void ShowWindow()
    {
        Window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Window()));
    }
};

void TestWindow::initTestCase()
{
    InstallFontSubstitutes();
    // Tests close or destroy their windows; without this, closing the last one could ask the
    // application to quit while later tests still need it.
    qApp->setQuitOnLastWindowClosed(false);
}

void TestWindow::init()
{
    // The folder's constructor redirects AppPath and clears FormCode and the current fields, so no
    // state of the previous test reaches this one. It must come before any window is built.
    m_folder = std::make_unique<TTestAppFolder>();
    m_folder->WriteStart();
    m_boxes = std::make_unique<TMessageBoxRecorder>();
}

void TestWindow::cleanup()
{
    // The window goes first, while AppPath still points to the test folder and messages are still
    // recorded. The folder goes last because its destructor restores AppPath and clears the shared
    // form state.
    m_window.reset();
    m_boxes.reset();
    m_folder.reset();
}

void TestWindow::startShowsIntroductionPage()
{
    TformFillForm &w = Window();
    QVERIFY(!w.EndedAtStart());
    QCOMPARE(formFillForm, &w);
    // The catalogue from WriteStart() holds the single line "=Introdução": an empty code before
    // the equals sign and the title after it. Hence one entry, and an empty FormCode while it is
    // chosen.
    QCOMPARE(w.cForm->count(), 1);
    QCOMPARE(w.cForm->currentIndex(), 0);
    QCOMPARE(w.cForm->currentText(), QString::fromUtf8("Introdução"));
    QVERIFY(FormCode.IsEmpty());
    // The window is not shown here, so isVisible() would be false for both widgets; isHidden()
    // tells which of the two was hidden explicitly.
    QVERIFY(!w.Intro->isHidden());
    QVERIFY(w.scrBase->isHidden());
    QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(QStringLiteral("abre.htm")));
    QVERIFY(w.Intro->toPlainText().contains(QString::fromUtf8("Página de abertura")));
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestWindow::windowSettings()
{
    ShowWindow();
    TformFillForm &w = Window();
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(w.windowTitle(), QStringLiteral("Pravinta"));
    QCOMPARE(w.palette().color(QPalette::Window), QColor(Qt::black));
    QCOMPARE(w.panelBase->size(), QSize(640, 480));
    QVERIFY(!w.windowIcon().isNull());
    QVERIFY(!w.cForm->isEditable());
}

void TestWindow::componentsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("onPanel"); // else on the editor panel's client
    // Labels size themselves to their text: only their place is fixed.
    const QSize anySize;
    QTest::newRow("imageFundo") << "imageFundo" << QRect(0, 0, 640, 480) << true;
    QTest::newRow("bImprimir") << "bImprimir" << QRect(487, 448, 85, 25) << true;
    QTest::newRow("bSair") << "bSair" << QRect(588, 447, 41, 25) << true;
    QTest::newRow("bSalvar") << "bSalvar" << QRect(367, 447, 101, 25) << true;
    QTest::newRow("bAbrir") << "bAbrir" << QRect(253, 447, 95, 25) << true;
    QTest::newRow("Label1") << "Label1" << QRect(QPoint(483, 76), anySize) << true;
    QTest::newRow("Label2") << "Label2" << QRect(QPoint(483, 89), anySize) << true;
    QTest::newRow("Intro") << "Intro" << QRect(11, 126, 618, 312) << true;
    QTest::newRow("scrBase") << "scrBase" << QRect(9, 130, 603, 263) << true;
    QTest::newRow("cForm") << "cForm" << QRect(8, 448, 238, 24) << true;
    QTest::newRow("lbTitulo") << "lbTitulo" << QRect(QPoint(0, 0), anySize) << false;
    QTest::newRow("lbLink") << "lbLink" << QRect(QPoint(93, 13), anySize) << false;
    QTest::newRow("iPreview") << "iPreview" << QRect(528, 0, 73, 41) << false;
}

void TestWindow::componentsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, onPanel);
    TformFillForm &w = Window();
    QWidget *c = Component(w, name);
    QVERIFY2(c, qPrintable(name));
    // Positions are relative to the parent, so the same rectangle on the wrong parent would put
    // the component elsewhere on the screen.
    QCOMPARE(c->parentWidget(), onPanel ? w.panelBase : w.scrBase->Client());
    // A default QSize is -1 x -1, which makes the rectangle invalid. That marks the rows for
    // labels, where only the top left corner is compared.
    if (geometry.isValid())
        QCOMPARE(c->geometry(), geometry);
    else
        QCOMPARE(c->pos(), geometry.topLeft());
}

void TestWindow::clickableComponentsShowTheHand()
{
    TformFillForm &w = Window();
    const QCursor &hand = w.HandCursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.hotSpot(), QPoint(6, 0));
    for (const char *name :
        { "bImprimir", "bSair", "bSalvar", "bAbrir", "Label2", "lbLink", "iPreview", "cForm" }) {
        QWidget *c = Component(w, QString::fromLatin1(name));
        QVERIFY2(c && c->cursor().shape() == Qt::BitmapCursor, name);
        // Copies of a pixmap share its cache key, so equal keys show that the components use the
        // window's one hand cursor and not another image that looks like it.
        QCOMPARE(c->cursor().pixmap().cacheKey(), hand.pixmap().cacheKey());
    }
    QCOMPARE(w.Intro->LinkCursor().pixmap().cacheKey(), hand.pixmap().cacheKey());
    // The click areas draw nothing of their own.
    QVERIFY(w.bImprimir->pixmap().isNull() && w.bImprimir->text().isEmpty());
    QVERIFY(!w.bImprimir->autoFillBackground());
}

void TestWindow::artwork()
{
    TformFillForm &w = Window();
    const QImage background(QStringLiteral(":/fundo.bmp"));
    QCOMPARE(background.size(), QSize(640, 480));
    QCOMPARE(background.format(), QImage::Format_Indexed8);
    QVERIFY(background.colorCount() <= 256);
    QCOMPARE(w.imageFundo->pixmap().size(), QSize(640, 480));

    // Two colours on a transparent ground, the fingertip at the hot spot.
    const QImage hand = QImage(QStringLiteral(":/mao.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(hand.size(), QSize(32, 32));
    // Collects the colours of the pixels that are not fully transparent. The alpha is part of each
    // value and qRgb() gives opaque colours, so a half-transparent edge pixel would also fail the
    // comparison below.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(hand.pixel(x, y)) != 0)
                colours.insert(hand.pixel(x, y));
    QCOMPARE(colours, (QSet<QRgb> { qRgb(0, 0, 0), qRgb(255, 255, 255) }));
    // The hot spot is at (6, 0), so that pixel must be drawn. In the top row, columns 6 and 7
    // alone may be opaque, which keeps the fingertip where the click counts.
    QCOMPARE(hand.pixel(6, 0), qRgb(0, 0, 0));
    for (int x = 0; x < 32; ++x)
        QVERIFY(x == 6 || x == 7 || qAlpha(hand.pixel(x, 0)) == 0);

    QVERIFY(!QImage(QStringLiteral(":/pravinta.png")).isNull());
}

void TestWindow::editorPanelColor_data()
{
    QTest::addColumn<double>("colorCount");
    QTest::addColumn<QColor>("expected");
    const QColor beige(234, 206, 127);
    // The limit is strict: 256 colours still give white and 256.5 already gives beige. A count of
    // 0, as after a failed query, falls on the white side.
    QTest::newRow("failed query") << 0.0 << QColor(Qt::white);
    QTest::newRow("16") << 16.0 << QColor(Qt::white);
    QTest::newRow("256") << 256.0 << QColor(Qt::white);
    QTest::newRow("just over 256") << 256.5 << beige;
    QTest::newRow("65536") << 65536.0 << beige;
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit integer can hold, which is
    // why the count is passed as a double.
    QTest::newRow("32 bits") << 4294967296.0 << beige;
}

void TestWindow::editorPanelColor()
{
    QFETCH(double, colorCount);
    QFETCH(QColor, expected);
    QCOMPARE(TformFillForm::EditorPanelColor(colorCount), expected);
    // The window applies the rule to its own screen; the offscreen one has
    // far more than 256 colours.
    if (ScreenColorCount(Window().screen()) > 256)
        QCOMPARE(Window().scrBase->Color(), QColor(234, 206, 127));
}

void TestWindow::formResizeCentresThePanel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("panel");
    // The panel is 640 x 480 and each offset is half the difference: (1024 - 640) / 2 = 192 and
    // (768 - 480) / 2 = 144. With 801 x 601 the halves 80.5 and 60.5 become 80 and 60.
    QTest::newRow("1024 x 768") << QSize(1024, 768) << QPoint(192, 144);
    QTest::newRow("1280 x 1024") << QSize(1280, 1024) << QPoint(320, 272);
    QTest::newRow("odd sizes") << QSize(801, 601) << QPoint(80, 60);
    QTest::newRow("exactly the panel") << QSize(640, 480) << QPoint(0, 0);
    // Smaller than the panel: centred and cut off on both sides; the division
    // truncates toward zero.
    QTest::newRow("smaller") << QSize(600, 401) << QPoint(-20, -39);
    // (1 - 640) / 2 is -319.5 and (1 - 480) / 2 is -239.5; truncation gives -319 and -239, where
    // rounding down would give -320 and -240. The window has this size after the exit command.
    QTest::newRow("1 x 1") << QSize(1, 1) << QPoint(-319, -239);
}

void TestWindow::formResizeCentresThePanel()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, panel);
    ShowWindow();
    TformFillForm &w = Window();
    // The window starts maximized, so it must return to the normal state before a size of the
    // test's own can hold. The new size may arrive through later events, hence the retrying
    // comparisons.
    w.setWindowState(Qt::WindowNoState);
    w.resize(size);
    QTRY_COMPARE(w.size(), size);
    QTRY_COMPARE(w.panelBase->pos(), panel);
}

void TestWindow::cornerItemsFollowThePanelsRightEdge()
{
    ShowWindow();
    TformFillForm &w = Window();
    // A hidden widget gets its resize event only once it is shown, so the panel must be visible
    // for its items to be moved during the test.
    w.scrBase->show();
    const int previewGap = w.scrBase->width() - w.iPreview->geometry().right();
    const int noteGap = w.scrBase->width() - w.Label3->geometry().right();
    // QRect::right() is left + width - 1: the preview at 528 with width 73 ends at 600, which
    // leaves a gap of 3 in a panel 603 wide.
    QCOMPARE(previewGap, 603 - 600);
    QCOMPARE(w.Label3->geometry().right(), 424 + 99 - 1);
    // With the width down from 603 to 400 the preview's right edge has to move from 600 to 397 to
    // keep its gap of 3. The title and the preview's top edge must stay where they were.
    w.scrBase->setGeometry(50, 130, 400, 200);
    QTRY_COMPARE(w.scrBase->width() - w.iPreview->geometry().right(), previewGap);
    QCOMPARE(w.scrBase->width() - w.Label3->geometry().right(), noteGap);
    QCOMPARE(w.iPreview->y(), 0);
    QCOMPARE(w.lbTitulo->pos(), QPoint(0, 0));
}

void TestWindow::panelScrollsToItsFarthestChild()
{
    ShowWindow();
    TformFillForm &w = Window();
    w.scrBase->show();
    QVERIFY(!w.scrBase->verticalScrollBar()->isVisible());
    auto *far = new QLabel(QStringLiteral("longe"), w.scrBase->Client());
    far->setGeometry(10, 500, 50, 20);
    far->show();
    QTRY_VERIFY(w.scrBase->verticalScrollBar()->isVisible());
    // The new child ends at 500 + 20 = 520, so the scroll range must at least bring that line to
    // the viewport's bottom edge. The maximum may be larger if the panel adds a margin.
    QVERIFY(w.scrBase->verticalScrollBar()->maximum() >= 520 - w.scrBase->viewport()->height());
    // Deleting the child must shrink the range again, so that the bar goes away when a form with
    // many fields is replaced by a short one.
    delete far;
    QTRY_VERIFY(!w.scrBase->verticalScrollBar()->isVisible());
}

void TestWindow::back_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("editors");
    QTest::addColumn<QString>("page"); // shown afterwards, in forms/
    // The word counts in any letter case but only as the whole target. Blanks around it or letters
    // after it make it an ordinary link, and if no such page exists the page shown before stays,
    // without a message.
    QTest::newRow("BACK") << "BACK" << true << "abre.htm";
    QTest::newRow("back") << "back" << true << "abre.htm";
    QTest::newRow("Back") << "Back" << true << "abre.htm";
    QTest::newRow("BACK.htm is a page") << "BACK.htm" << false << "BACK.htm";
    QTest::newRow("blank before") << " BACK" << false << "abre.htm";
    QTest::newRow("blank after") << "BACK " << false << "abre.htm";
    QTest::newRow("BACKS") << "BACKS" << false << "abre.htm";
}

void TestWindow::back()
{
    QFETCH(QString, target);
    QFETCH(bool, editors);
    QFETCH(QString, page);
    m_folder->WriteText(QStringLiteral("BACK.htm"), QStringLiteral("<p>outra página</p>"));
    TformFillForm &w = Window();
    bool handled = false;
    // The handler is first called directly to see that it leaves the flag false, even for the
    // targets it acts on. ActivateLink() then takes the way of a real click, and the display is
    // checked after both.
    w.IntroHotSpotClick(target, handled);
    QVERIFY(!handled);
    w.Intro->ActivateLink(target);
    QCOMPARE(w.scrBase->isHidden(), !editors);
    QCOMPARE(w.Intro->isHidden(), editors);
    QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(page));
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestWindow::backFocusesFirstEnabledEditor()
{
    ShowWindow();
    TformFillForm &w = Window();
    QWidget *client = w.scrBase->Client();
    auto *caption = new QLabel(QStringLiteral("Campo"), client);
    auto *disabled = new QLineEdit(client);
    disabled->setEnabled(false);
    // This editor is hidden explicitly and left out of the loop below, so it stays hidden when the
    // panel appears.
    auto *hidden = new QLineEdit(client);
    hidden->hide();
    auto *readOnly = new QLineEdit(client);
    readOnly->setReadOnly(true);
    auto *later = new QLineEdit(client);
    for (QWidget *c : { static_cast<QWidget *>(caption), static_cast<QWidget *>(disabled),
             static_cast<QWidget *>(readOnly), static_cast<QWidget *>(later) })
        c->show();
    w.Intro->ActivateLink(QStringLiteral("BACK"));
    QVERIFY(!w.scrBase->isHidden());
    // The label, the disabled editor and the hidden one are passed over. A read-only editor is
    // still enabled and therefore takes the focus before the later one. QWidget::focusWidget()
    // tells the window's focus child even if the window is not active.
    QCOMPARE(w.focusWidget(), readOnly);
}

void TestWindow::backBeforeAnyFormShowsTheFixedContent()
{
    ShowWindow();
    TformFillForm &w = Window();
    // Gives the focus a known owner first, so that the last check can tell "left alone" from
    // "moved to something on the panel".
    w.cForm->setFocus();
    w.Intro->ActivateLink(QStringLiteral("back"));
    QVERIFY(w.Intro->isHidden());
    QVERIFY(w.scrBase->isVisible());
    QCOMPARE(w.lbTitulo->text(), QStringLiteral("lbTitulo"));
    QVERIFY(w.lbLink->isHidden());
    QVERIFY(w.iPreview->pixmap().isNull());
    QVERIFY(w.Label3->text().startsWith(QString::fromUtf8("Impressão de acordo")));
    // Nothing on the panel takes the focus.
    QCOMPARE(w.focusWidget(), w.cForm);
}

void TestWindow::infoLinkShowsFormPage()
{
    m_folder->WriteText(QStringLiteral("GUIA.htm"), QString::fromUtf8("<p>Sobre a guia</p>"));
    TformFillForm &w = Window();
    // The link builds the page's name from this code, here GUIA.htm. Hiding the page and showing
    // the panel by hand puts the window in the state it has while a form is being filled in.
    FormCode = QStringLiteral("GUIA");
    w.Intro->hide();
    w.scrBase->show();
    QTest::mouseClick(w.lbLink, Qt::LeftButton);
    QVERIFY(w.scrBase->isHidden());
    QVERIFY(!w.Intro->isHidden());
    QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(QStringLiteral("GUIA.htm")));
    QCOMPARE(FormCode.Text(), QStringLiteral("GUIA"));
}

void TestWindow::infoLinkWithoutPageDoesNothing()
{
    TformFillForm &w = Window();
    FormCode = QStringLiteral("SEMPAGINA");
    w.Intro->hide();
    w.scrBase->show();
    // No SEMPAGINA.htm exists, so the click must leave the panel, the loaded page and the message
    // list as they were.
    w.lbLinkClick();
    QVERIFY(!w.scrBase->isHidden());
    QVERIFY(w.Intro->isHidden());
    QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(QStringLiteral("abre.htm")));
    QVERIFY(m_boxes->boxes.isEmpty());
}

void TestWindow::chosenIntroductionKeepsTheFormsEditors()
{
    TformFillForm &w = Window();
    // The label and the one field stand for a form already on the panel. Choosing the introduction
    // must only hide them, so that the BACK link can return to what was typed.
    auto *caption = new QLabel(QStringLiteral("Campo"), w.scrBase->Client());
    w.FieldLabels.push_back(caption);
    CurrentFields.Fields.resize(1);
    FormCode = QStringLiteral("GUIA");
    w.Intro->hide();
    w.scrBase->show();

    // The index is already 0 and setting it in code does not emit activated(), which QComboBox
    // keeps for the user's choice. The signal is therefore emitted by hand.
    w.cForm->setCurrentIndex(0);
    emit w.cForm->activated(0);
    QVERIFY(FormCode.IsEmpty());
    QVERIFY(w.scrBase->isHidden());
    QVERIFY(!w.Intro->isHidden());
    QCOMPARE(w.FieldLabels.size(), size_t(1));
    QCOMPARE(CurrentFields.Fields.size(), size_t(1));
}

void TestWindow::mailLinkOpensContactAddress()
{
    TformFillForm &w = Window();
    QList<QUrl> opened;
    // Takes the place of the real opener, so the test records the address and starts no mail
    // program. Returning true stands for success; the next test returns false to get the message.
    w.OpenUrl = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl> { QUrl(QStringLiteral("mailto:") + ContactAddress) });
    QVERIFY(m_boxes->boxes.isEmpty());
    QCOMPARE(w.Label2->text(), CreditText);
}

void TestWindow::mailLinkFailureShowsMessage()
{
    TformFillForm &w = Window();
    w.OpenUrl = [](const QUrl &) { return false; };
    w.Label2Click();
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text,
        QString::fromUtf8("Não é possível enviar e-mails a partir deste computador."));
    QCOMPARE(m_boxes->boxes[0].caption, QStringLiteral("Pravinta"));
    QCOMPARE(m_boxes->boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
}

void TestWindow::missingCatalogueEndsProgramBeforeWindowShows()
{
    m_folder->Remove(QStringLiteral("formlist.txt"));
    bool windowShown = false;
    // Replaces the handler for this test to look at the top-level windows at the very moment the
    // message appears; a check after Run() would miss a window shown and closed again. Boxes still
    // go to the recorder's list.
    SetMessageBoxHandler([&](const QString &text, const QString &caption, unsigned flags) {
        for (QWidget *top : QApplication::topLevelWidgets())
            windowShown = windowShown || top->isVisible();
        m_boxes->boxes.append({ text, caption, flags });
        return IDOK;
    });
    // Run() builds the window itself, so Window() must not be called in this test. The cast holds
    // because main() creates a TPravintaApplication.
    const int status = static_cast<TPravintaApplication *>(qApp)->Run();
    QVERIFY(status != 0);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text, QString::fromUtf8("Não foi possível carregar a listagem das guias"));
    QCOMPARE(m_boxes->boxes[0].caption, QStringLiteral("Pravinta"));
    QCOMPARE(m_boxes->boxes[0].flags, unsigned(MB_TASKMODAL | MB_ICONERROR));
    QVERIFY(!windowShown);
    QCOMPARE(formFillForm, nullptr);
}

void TestWindow::missingIntroductionPageAtStart()
{
    // Both files are changed before Window() builds the form. A missing page is only reported and
    // the start goes on, unlike a missing catalogue, which ends the program.
    m_folder->WriteText(QStringLiteral("formlist.txt"), QString::fromUtf8("=Introdução\r\nA=Guia A\r\n"));
    m_folder->Remove(QStringLiteral("abre.htm"));
    TformFillForm &w = Window();
    QVERIFY(!w.EndedAtStart());
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text,
        QStringLiteral("Can't locate file: ") + m_folder->Path(QStringLiteral("abre.htm")) + u'.');
    QCOMPARE(m_boxes->boxes[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    // The list was complete before the page failed.
    QCOMPARE(w.cForm->count(), 2);
    QVERIFY(!w.Intro->isHidden());
    QVERIFY(w.Intro->CurrentFile().isEmpty());
}

void TestWindow::missingIntroductionPageWhenChosen()
{
    TformFillForm &w = Window();
    // Removed after the start has loaded it, so the failure comes from choosing the entry again
    // and there is an earlier page to keep.
    m_folder->Remove(QStringLiteral("abre.htm"));
    emit w.cForm->activated(0);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QVERIFY(m_boxes->boxes[0].text.startsWith(QStringLiteral("Can't locate file: ")));
    // The page shown before stays.
    QCOMPARE(w.Intro->CurrentFile(), m_folder->Path(QStringLiteral("abre.htm")));
    QVERIFY(w.Intro->toPlainText().contains(QString::fromUtf8("Página de abertura")));
    QVERIFY(FormCode.IsEmpty());
}

void TestWindow::uncaughtErrorsAreShownAndProgramGoesOn_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // A full stop is added to "Falha de teste" but not to a text that already has one. "Falha
    // (teste)" gets none either: its last character, code 41, sorts before the full stop, code 46,
    // while a letter such as "e", code 101, sorts after it.
    QTest::newRow("program error") << 0 << "Falha de teste.";
    QTest::newRow("ends in a full stop") << 1 << "Falha de teste.";
    QTest::newRow("ends before the full stop") << 2 << "Falha (teste)";
    QTest::newRow("library error") << 3 << "biblioteca.";
    QTest::newRow("anything else") << 4 << "Unknown exception.";
}

void TestWindow::uncaughtErrorsAreShownAndProgramGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    TThrowingObject target;
    target.thrower = [kind] {
        switch (kind) {
        case 0:
            throw TAppError(QStringLiteral("Falha de teste"), TErrorKind::InOut);
        case 1:
            throw TAppError(QStringLiteral("Falha de teste."));
        case 2:
            throw TAppError(QStringLiteral("Falha (teste)"));
        case 3:
            throw std::runtime_error("biblioteca");
        default:
            // An int has no message to show and does not derive from std::exception, so this row
            // reaches the handling for unknown types.
            throw 42;
        }
    };
    // Both events are queued before either is delivered, and the queue owns them. The second can
    // only be counted if the error is caught around the single event and does not end the whole
    // delivery.
    QCoreApplication::postEvent(&target, new QEvent(TThrowingObject::Throw));
    QCoreApplication::postEvent(&target, new QEvent(TThrowingObject::Count));
    QCoreApplication::sendPostedEvents(&target);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].text, text);
    QCOMPARE(m_boxes->boxes[0].caption, QStringLiteral("Pravinta"));
    QCOMPARE(m_boxes->boxes[0].flags & MB_ICONERROR, unsigned(MB_ICONERROR));
    // The event after the failing one is still handled.
    QCOMPARE(target.counted, 1);
}

void TestWindow::errorInMouseHandlerIsShown()
{
    // Qt's event delivery is not exception-safe: unwinding through it leaves
    // what it had allocated or referenced for the event. The net at the
    // dispatch is there so that the program goes on, at the cost of those bytes.
    TLeakCheckPause pause;
    TThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTest::mouseClick(&widget, Qt::LeftButton);
    // The second click shows that mouse delivery still works after an exception has unwound
    // through it; its message is the one checked below.
    QTest::mouseClick(&widget, Qt::LeftButton);
    QCOMPARE(m_boxes->boxes.size(), 2);
    QCOMPARE(m_boxes->boxes[1].text, QStringLiteral("Clique recusado."));
    QVERIFY(widget.isVisible());
}

void TestWindow::freeEditorsReleasesEditorsAndFields()
{
    TformFillForm &w = Window();
    QWidget *client = w.scrBase->Client();
    // A QPointer turns null when its object is deleted, so the test can tell real deletion from
    // lists that were merely emptied.
    QPointer<TNumericEdit> number = new TNumericEdit(client);
    QPointer<TMemoEdit> memo = new TMemoEdit(client);
    QPointer<TDateEdit> date = new TDateEdit(client);
    QPointer<QLabel> caption = new QLabel(client);
    w.NumericEdits.push_back(number);
    w.MemoEdits.push_back(memo);
    w.DateEdits.push_back(date);
    w.FieldLabels.push_back(caption);
    // These values belong to the form as a whole and not to a single field. FreeEditors() must
    // drop the fields and leave these, the form code and the catalogue untouched.
    CurrentFields.Link = QStringLiteral("Sobre a guia");
    CurrentFields.CharHeight = 300;
    CurrentFields.LineSpace = 50;
    CurrentFields.Fields.resize(2);
    CurrentFields.Fields[0].OutLines = QStringList { QStringLiteral("linha") };
    FormCode = QStringLiteral("GUIA");
    const QRect panel = w.scrBase->geometry();

    w.FreeEditors();
    QVERIFY(!number && !memo && !date && !caption);
    QVERIFY(w.NumericEdits.empty() && w.MemoEdits.empty() && w.DateEdits.empty() && w.FieldLabels.empty());
    QVERIFY(CurrentFields.Fields.empty());
    QCOMPARE(CurrentFields.Link, QStringLiteral("Sobre a guia"));
    QCOMPARE(CurrentFields.CharHeight, 300);
    QCOMPARE(CurrentFields.LineSpace, 50);
    QCOMPARE(FormCode.Text(), QStringLiteral("GUIA"));
    QCOMPARE(w.FormList.Count(), 1);
    QCOMPARE(w.scrBase->geometry(), panel);
    QVERIFY(w.lbTitulo && w.lbLink && w.iPreview && w.Label3);

    // With nothing to release it does nothing.
    w.FreeEditors();
    QVERIFY(CurrentFields.Fields.empty());
}

void TestWindow::exitCommandClosesAndShrinksWindow()
{
    ShowWindow();
    TformFillForm &w = Window();
    // One label and one field are enough to show that leaving the program releases the editors
    // too, as FreeEditors() does.
    QPointer<QLabel> caption = new QLabel(w.scrBase->Client());
    w.FieldLabels.push_back(caption);
    CurrentFields.Fields.resize(1);
    CurrentFields.Link = QStringLiteral("Sobre a guia");
    QTest::mouseClick(w.bSair, Qt::LeftButton);
    QTRY_VERIFY(!w.isVisible());
    QVERIFY(!caption);
    QVERIFY(w.FieldLabels.empty());
    QVERIFY(CurrentFields.Fields.empty());
    QCOMPARE(CurrentFields.Link, QStringLiteral("Sobre a guia"));
    // Unlike FreeEditors(), the exit also empties the catalogue, so the window cannot be used for
    // another form afterwards.
    QCOMPARE(w.FormList.Count(), 0);
    QCOMPARE(w.size(), QSize(1, 1));
    // The panel is centred again for the 1 x 1 window: (1 - 640) / 2 and (1 - 480) / 2, truncated
    // toward zero.
    QCOMPARE(w.panelBase->pos(), QPoint(-319, -239));
}

void TestWindow::qtDialogsSpeakPortuguese()
{
    // The expected titles come from Qt's own translation file, which may be installed separately.
    // Without it the test is skipped, since the dialogs would keep their English titles.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_pt_BR.qm")))
        QSKIP("Qt's translations are not installed (qt6-translations-l10n)");
    // The application object under test loads them, whatever the locale.
    QPrinter printer;
    QPrintDialog print(&printer);
    QCOMPARE(print.windowTitle(), QStringLiteral("Imprimir"));
    QFileDialog save;
    // Keeps to the dialog drawn by Qt, whose texts come from its translations; a native one would
    // follow the desktop's language.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(save.windowTitle(), QStringLiteral("Salvar como"));
    QFileDialog open;
    open.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(open.windowTitle(), QStringLiteral("Abrir"));
}

int main(int argc, char *argv[])
{
    // The program's own application class is used in place of a QTEST_MAIN macro, because the
    // tests rely on its error handling, its translations and Run(). It is created before the test
    // object and so outlives it, as widgets need.
    TPravintaApplication app(argc, argv);
    // No real box may wait for an answer in a test.
    SetMessageBoxHandler(nullptr);
    TestWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window.moc"
