/*
 * Creates the main window's controls, fills the form list and switches between the editor panel
 * and the HTML page. The constructor builds the controls first, then FormCreate loads the
 * catalogue and selects its first entry. From there cFormChange turns the selected row into
 * FormCode, which names the files to load, and either builds that form's editors or shows the
 * opening page. scrBase and Intro take turns on the same area, so the handlers hide one when they
 * show the other. FreeEditors ends the life of the editors and the field table together.
 */
#include "forms_fillform.h"

#include "NumEdit.h"
#include "app_error.h"
#include "credits.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "message_box.h"
#include "picture_reader.h"
#include "pravinta_application.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QScreen>

TformFillForm *formFillForm = nullptr;

const QColor TformFillForm::PanelBeige(234, 206, 127);

namespace {

// The hot spot of the hand cursor: the tip of the index finger.
constexpr int HandHotX = 6;
constexpr int HandHotY = 0;

// Sizes are in pixels, like the fixed coordinates in CreateComponents, so text keeps its
// proportion to the layout whatever the screen's dots per inch.
QFont FontOf(const QString &family, int pixelHeight, bool bold = false, bool underline = false)
{
    QFont f(family);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

void SetColor(QWidget *w, QPalette::ColorRole role, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

// The vector still holds the deleted pointers afterwards; the caller has to clear it.
template <class T> void FreeAll(std::vector<T *> &widgets)
{
    for (T *w : widgets)
        delete w;
}

// Labels that hold a picture or text that is not a control: the focus search
// passes over them.
bool IsGraphic(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) != nullptr;
}

} // namespace

TformFillForm::TformFillForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , OpenUrl(&QDesktopServices::openUrl)
{
    // Registers the compiled-in resources, which a static library would otherwise leave out; it
    // has to precede CreateComponents, which reads pictures from ":/" paths.
    Q_INIT_RESOURCE(resources);
    formFillForm = this;
    setObjectName(QStringLiteral("formFillForm"));
    CreateComponents();
    RunHandler([this] { FormCreate(); });
}

TformFillForm::~TformFillForm()
{
    // The editors' handlers reach into this form's members, which are destroyed before QWidget
    // deletes its remaining children, so the editors go first.
    FreeEditors();
    // Another form may have taken the pointer over since; only the form it names resets it.
    if (formFillForm == this)
        formFillForm = nullptr;
}

void TformFillForm::CreateComponents()
{
    setFont(FontOf(QStringLiteral("MS Sans Serif"), 11));
    SetColor(this, QPalette::Window, Qt::black);
    setAutoFillBackground(true);
    setWindowIcon(QIcon(QPixmap::fromImage(ReadPicture(QStringLiteral(":/pravinta.png"), "png"))));
    resize(851, 588);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    panelBase = new QWidget(this);
    panelBase->setObjectName(QStringLiteral("panelBase"));
    panelBase->setGeometry(0, 0, 640, 480);
    panelBase->setAutoFillBackground(true);

    // Created before its sibling labels and boxes: Qt stacks later children on top, so the click
    // areas receive the mouse rather than this picture.
    imageFundo = new QLabel(panelBase);
    imageFundo->setObjectName(QStringLiteral("imageFundo"));
    imageFundo->setGeometry(0, 0, 640, 480);
    imageFundo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageFundo->setPixmap(QPixmap::fromImage(ReadPicture(QStringLiteral(":/fundo.bmp"), "bmp")));

    const auto clickArea = [this](const char *name, const QRect &r, void (TformFillForm::*handler)()) {
        auto *area = new TClickLabel(panelBase);
        area->setObjectName(QString::fromLatin1(name));
        area->setGeometry(r);
        connect(
            area, &TClickLabel::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
        return area;
    };
    bImprimir = clickArea("bImprimir", { 487, 448, 85, 25 }, &TformFillForm::bImprimirClick);
    bSair = clickArea("bSair", { 588, 447, 41, 25 }, &TformFillForm::bSairClick);
    bSalvar = clickArea("bSalvar", { 367, 447, 101, 25 }, &TformFillForm::bSalvarClick);
    bAbrir = clickArea("bAbrir", { 253, 447, 95, 25 }, &TformFillForm::bAbrirClick);

    Label1 = new QLabel(QString::fromUtf8("Programação"), panelBase);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(FontOf(QStringLiteral("Arial"), 11, true));
    Label1->move(483, 76);
    Label1->adjustSize();

    Label2 = new TClickLabel(panelBase);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setText(CreditText);
    Label2->setFont(FontOf(QStringLiteral("Arial"), 12, true, true));
    SetColor(Label2, QPalette::WindowText, Qt::blue);
    Label2->move(483, 89);
    Label2->adjustSize();
    connect(Label2, &TClickLabel::clicked, this, [this] { RunHandler([this] { Label2Click(); }); });

    Intro = new THtmlView(panelBase);
    Intro->setObjectName(QStringLiteral("Intro"));
    Intro->setGeometry(11, 126, 618, 312);
    Intro->OnHotSpotClick = [this](const QString &src, bool &handled) { IntroHotSpotClick(src, handled); };

    scrBase = new TScrollBox(panelBase);
    scrBase->setObjectName(QStringLiteral("scrBase"));
    scrBase->setGeometry(9, 130, 603, 263);
    scrBase->SetColor(PanelBeige);
    scrBase->hide();
    QWidget *client = scrBase->Client();
    SetColor(client, QPalette::WindowText, Qt::black);

    lbTitulo = new QLabel(QStringLiteral("lbTitulo"), client);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setFont(FontOf(QStringLiteral("Arial"), 19, true));
    lbTitulo->move(0, 0);
    lbTitulo->adjustSize();

    lbLink = new TClickLabel(client);
    lbLink->setObjectName(QStringLiteral("lbLink"));
    lbLink->setText(QStringLiteral("lbLink"));
    lbLink->setFont(FontOf(QStringLiteral("Arial"), 13, true, true));
    SetColor(lbLink, QPalette::WindowText, Qt::blue);
    lbLink->move(93, 13);
    lbLink->adjustSize();
    lbLink->hide();
    connect(lbLink, &TClickLabel::clicked, this, [this] { RunHandler([this] { lbLinkClick(); }); });

    iPreview = new TClickLabel(client);
    iPreview->setObjectName(QStringLiteral("iPreview"));
    iPreview->setGeometry(528, 0, 73, 41);
    iPreview->setScaledContents(true);
    connect(iPreview, &TClickLabel::clicked, this, [this] { RunHandler([this] { bImprimirClick(); }); });
    scrBase->AnchorTopRight(iPreview);

    Label3
        = new QLabel(QString::fromUtf8("Impressão de acordo\ncom o modelo\noficial do formulário"), client);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The width must be final before the move below uses it: a text 120 pixels wide starts at 424
    // + 99 - 120 = 403.
    Label3->adjustSize();
    // Sized to its text, its right edge where the design puts it.
    Label3->move(424 + 99 - Label3->width(), 0);
    scrBase->AnchorTopRight(Label3);

    cForm = new QComboBox(panelBase);
    cForm->setObjectName(QStringLiteral("cForm"));
    cForm->setGeometry(8, 448, 238, 24);
    cForm->setEditable(false);
    cForm->setFont(FontOf(QStringLiteral("MS Sans Serif"), 15));
    // activated: the user's choice, not a change made by the program.
    connect(cForm, &QComboBox::activated, this, [this] { RunHandler([this] { cFormChange(); }); });

    setTabOrder(scrBase, cForm);
    setTabOrder(cForm, Intro);
}

// Runs once the controls exist. A missing catalogue is reported in a message box and ends the
// start with an empty list, whereas one that exists but cannot be read makes LoadCatalogue throw.
void TformFillForm::FormCreate()
{
    const QPixmap hand = QPixmap::fromImage(ReadPicture(QStringLiteral(":/mao.png"), "png"));
    // Without the picture the system's pointing hand stands in, so the clickable controls still
    // show a hand.
    m_hand = hand.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(hand, HandHotX, HandHotY);
    for (QWidget *w : std::initializer_list<QWidget *> {
             bImprimir, bSair, bSalvar, bAbrir, Label2, lbLink, iPreview, cForm })
        w->setCursor(m_hand);
    Intro->SetLinkCursor(m_hand);

    setWindowTitle(ApplicationTitle());

    // Covers the screen also where no window manager maximises the window.
    if (const QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);

    scrBase->SetColor(EditorPanelColor(ScreenColorCount(screen())));

    const QString catalogue = FormsPath() + QStringLiteral("formlist.txt");
    if (!QFileInfo(catalogue).isFile()) {
        ShowMessageBox(
            QString::fromUtf8("Não foi possível carregar a listagem das guias"), MB_TASKMODAL | MB_ICONERROR);
        m_endedAtStart = true;
        return;
    }
    LoadCatalogue();
    if (cForm->count() > 0) {
        cForm->setCurrentIndex(0);
        // Called directly because setCurrentIndex does not emit activated, the signal that
        // cFormChange is connected to.
        cFormChange();
    }
}

// Row i of cForm must stay line i of FormList, repeated codes included, because cFormChange uses
// the row number as an index into the list.
void TformFillForm::LoadCatalogue()
{
    const QString catalogue = FormsPath() + QStringLiteral("formlist.txt");
    if (!FormList.LoadFromFile(catalogue))
        throw TAppError(QStringLiteral("Cannot open file \"%1\"").arg(catalogue), TErrorKind::InOut);
    cForm->clear();
    // An entry shows the title of the first line with its code, not its own.
    for (int i = 0; i < FormList.Count(); ++i)
        cForm->addItem(FormList.Values(FormList.Names(i)));
}

// The limit itself counts as few colours: 256 gives white, 257 the beige. A double also holds
// counts beyond the range of int, such as 2 to the power of 32.
QColor TformFillForm::EditorPanelColor(double colorCount)
{
    return colorCount <= 256.0 ? QColor(Qt::white) : PanelBeige;
}

void TformFillForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

// In a window of 851 by 588 the 640 by 480 panel stands at 105, 54; in one 600 wide its left edge
// is at -20.
void TformFillForm::FormResize()
{
    // Integer division truncates toward zero: a window smaller than the panel
    // cuts it off on both sides.
    panelBase->move((width() - panelBase->width()) / 2, (height() - panelBase->height()) / 2);
}

// The close is accepted whatever FormClose did, so no step in it can keep the window open.
void TformFillForm::closeEvent(QCloseEvent *event)
{
    RunHandler([this] { FormClose(); });
    event->accept();
}

void TformFillForm::FormClose()
{
    FreeEditors();
    FormList.SetLines({});
    // The maximised state is dropped before the resizing, since a maximised window does not keep a
    // size of its own.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    resize(1, height());
    resize(1, 1);
}

// The widgets go before the field table because their handlers work on CurrentFields. With the
// vectors emptied at the end, a repeated call deletes nothing, so BuildEditors, FormClose and the
// destructor can each call it.
void TformFillForm::FreeEditors()
{
    FreeAll(NumericEdits);
    FreeAll(MemoEdits);
    FreeAll(DateEdits);
    FreeAll(FieldLabels);
    ClearFields();
    NumericEdits.clear();
    MemoEdits.clear();
    DateEdits.clear();
    FieldLabels.clear();
}

void TformFillForm::cFormChange()
{
    const int i = cForm->currentIndex();
    // The row is checked against FormList, not cForm: FormClose empties the list but leaves the
    // box its rows. No selection (-1) likewise gives an empty code and so the opening page.
    FormCode = i >= 0 && i < FormList.Count() ? FormList.Names(i) : QString();
    if (FormCode.IsEmpty()) {
        // The previous form's editors stay, hidden, until the next build.
        scrBase->hide();
        Intro->show();
        Intro->LoadPageFile(FormsPath() + QStringLiteral("abre.htm"));
    } else {
        Intro->hide();
        BuildEditors();
    }
}

void TformFillForm::bSairClick()
{
    close();
}

void TformFillForm::lbLinkClick()
{
    const QString path = FormsPath() + FormCode.Text() + QStringLiteral(".htm");
    // Tested before anything is hidden, so a form without a page of its own leaves its editors on
    // screen.
    if (!QFileInfo(path).isFile())
        return;
    // The editors are only hidden and keep their contents until the page's BACK link shows them
    // again.
    scrBase->hide();
    Intro->LoadPageFile(path);
    Intro->show();
}

void TformFillForm::IntroHotSpotClick(const QString &src, bool &handled)
{
    Q_UNUSED(handled); // the display goes on to act on every link, BACK included
    // The comparison is made in upper case, so "back" and "Back" work too.
    if (LocaleUpper(src) != QStringLiteral("BACK"))
        return;
    Intro->hide();
    // The panel has to be visible before the focus search, which passes over controls inside a
    // hidden parent.
    scrBase->show();
    FocusFirstEditor();
}

// Qt lists children in the order they were created, and BuildEditors creates the editors in field
// order, so the first one that can take the focus belongs to the earliest such field. Click labels
// are passed over too, being QLabels. The result is false when nothing qualifies, as on a form
// with captions alone.
bool TformFillForm::FocusFirstEditor()
{
    for (QObject *o : scrBase->Client()->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || IsGraphic(w) || !w->isEnabled())
            continue;
        // A control that is hidden, or on a hidden window, cannot take the focus.
        if (!w->isVisibleTo(this) || w->focusPolicy() == Qt::NoFocus)
            continue;
        w->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void TformFillForm::Label2Click()
{
    // The first test keeps an empty OpenUrl from being called; that case and a failed opening end
    // in the same message.
    if (!OpenUrl || !OpenUrl(QUrl(QStringLiteral("mailto:") + ContactAddress)))
        ShowMessageBox(QString::fromUtf8("Não é possível enviar e-mails a partir deste computador."),
            MB_TASKMODAL | MB_ICONERROR);
}
