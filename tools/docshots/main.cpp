// Fills each bundled form in the real window as a user would, by typing into
// its editors, and keeps what that shows and prints: docs/<code>-tela.png (the
// 640 x 480 picture area), docs/<code>-frente.png and, for a form with a back,
// docs/<code>-verso.png (the printed A4 pages, through pdftoppm).
//
//     docshots <program folder holding forms/> <output folder> [dpi]
//
// The pages are rasterised at 100 dpi unless told otherwise: enough for the
// printed values and the form's small labels to be read, a few dozen KB each.
// Runs on any Qt platform (offscreen is enough). Dates and numbers are typed
// the Brazilian way whatever the machine's locale.

#include "NumEdit.h"
#include "fonts.h"
#include "format_settings.h"
#include "forms_fillform.h"
#include "forms_utils.h"
#include "message_box.h"
#include "print_device.h"
#include "print_form.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

// What a user types into one editor; "\n" is the Enter key of a text field.
struct TTyped
{
    int field;
    const char *text;
};

struct TShot
{
    const char *code;
    std::vector<TTyped> typed;
};

// The values a person in Brazil would fill in; the derived fields (words,
// sums, percentages) are left to the program.
const std::vector<TShot> &Shots()
{
    static const std::vector<TShot> shots {
        { "recibo",
            {
                { 0, "0042" },
                { 1, "Maria Aparecida dos Santos" },
                { 2, "123.456.789-09" },
                { 3, "aluguel de março de 2005 do apartamento 12 da Rua das Palmeiras, 45" },
                { 4, "1200" },
                { 8, "1" },
                { 12, "José Carlos Pereira" },
                { 13, "987.654.321-00" },
                { 14, "Campinas - SP" },
                { 15, "05042005" },
            } },
        { "promissoria",
            {
                { 0, "1/3" },
                { 1, "21032005" },
                { 2, "2500" },
                { 4, "Antônio Ferreira Lima" },
                { 5, "111.444.777-35" },
                { 7, "Belo Horizonte - MG" },
                { 8, "Ana Paula Rodrigues" },
                { 9, "529.982.247-25" },
                { 10, "Rua dos Guajajaras, 1200, ap. 301\nCentro - Belo Horizonte - MG" },
                { 11, "Belo Horizonte - MG" },
                { 12, "21022005" },
            } },
        { "duplicata",
            {
                { 1, "Comercial Boa Vista Ltda.\nAv. Brasil, 1500 - Campinas - SP" },
                { 2, "11.222.333/0001-81" },
                { 3, "244.123.456.110" },
                { 4, "10032005" },
                { 5, "1523" },
                { 6, "3000" },
                { 7, "1523/1" },
                { 8, "1500" },
                { 9, "10042005" },
                { 10, "2" },
                { 12, "05042005" },
                { 13, "Segunda de duas parcelas. Após o vencimento,\njuros de 1% ao mês." },
                { 14, "Mercado Central de Alimentos Ltda." },
                { 15, "12.345.678/0001-95" },
                { 16, "407.001.234.115" },
                { 17, "Rua XV de Novembro, 300" },
                { 18, "Jundiaí" },
                { 19, "SP" },
                { 20, "13201-000" },
                { 21, "Jundiaí - SP" },
                { 23, "Cooperativa de Crédito Vale Verde" },
                { 24, "98.765.432/0001-98" },
                { 25, "Campinas - SP" },
                { 26, "15032005" },
                { 27, "Comercial Boa Vista Ltda." },
                { 28, "Roberto Almeida Souza" },
                { 29, "111.444.777-35" },
            } },
    };
    return shots;
}

[[noreturn]] void Fail(const QString &message)
{
    std::fprintf(stderr, "docshots: %s\n", qPrintable(message));
    std::exit(EXIT_FAILURE);
}

QWidget *EditorOf(const TformFillForm &w, int field)
{
    const auto tagged = [field](const auto &editors) -> QWidget * {
        for (QWidget *e : editors)
            if (e->property("Tag").toInt() == field)
                return e;
        return nullptr;
    };
    if (QWidget *e = tagged(w.NumericEdits))
        return e;
    if (QWidget *e = tagged(w.MemoEdits))
        return e;
    return tagged(w.DateEdits);
}

// One key per character, as the keyboard sends them; a letter beyond ASCII
// comes as the text of a key without a key code.
void Type(QWidget *editor, const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(editor, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(editor, char(c.unicode()));
        else {
            QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void Choose(TformFillForm &w, const QString &code)
{
    for (int i = 0; i < w.FormList.Count(); ++i) {
        if (w.FormList.Names(i) == code) {
            w.cForm->setCurrentIndex(i);
            emit w.cForm->activated(i);
            if (FormCode.Text() != code)
                Fail(QStringLiteral("the form %1 was not built").arg(code));
            return;
        }
    }
    Fail(QStringLiteral("no catalogue entry %1").arg(code));
}

void Fill(TformFillForm &w, const TShot &shot)
{
    for (const TTyped &t : shot.typed) {
        QWidget *editor = EditorOf(w, t.field);
        if (!editor || !editor->isEnabled())
            Fail(QStringLiteral("%1: field %2 has no editor to type into").arg(shot.code).arg(t.field));
        editor->setFocus(Qt::TabFocusReason);
        if (!editor->hasFocus())
            Fail(QStringLiteral("%1: field %2 takes no focus").arg(shot.code).arg(t.field));
        Type(editor, QString::fromUtf8(t.text));
    }
    // Leaving the last editor stores it and recalculates.
    w.cForm->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // A picture of a form whose typing was lost would still look plausible.
    for (const TTyped &t : shot.typed) {
        const QStringList &lines = CurrentFields.Fields.at(t.field).OutLines;
        if (lines.isEmpty() || lines.front().trimmed().isEmpty())
            Fail(QStringLiteral("%1: field %2 prints nothing of what was typed").arg(shot.code).arg(t.field));
    }
}

void Run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Fail(QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAllStandardError())));
}

// The area scrolled back to its top, the focus on no editor: what the user
// sees after filling in, without a caret.
void Grab(TformFillForm &w, const QString &png)
{
    w.scrBase->verticalScrollBar()->setValue(0);
    w.cForm->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    if (!w.panelBase->grab().save(png, "PNG"))
        Fail(QStringLiteral("cannot write %1").arg(png));
}

void Print(TformFillForm &w, const QString &pdf)
{
    w.ExecutePrintDialog = [pdf](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        return true;
    };
    w.bImprimirClick();
    if (!QFileInfo::exists(pdf))
        Fail(QStringLiteral("nothing was printed to %1").arg(pdf));
}

void Rasterise(const QString &pdf, const QString &pngBase, int dpi)
{
    Run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
            pdf, pngBase });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4)
        Fail(QStringLiteral("usage: docshots <program folder holding forms/> <output folder> [dpi]"));
    const QString out = QDir(args[2]).absolutePath();
    const int dpi = args.size() > 3 ? args[3].toInt() : 100;
    if (dpi <= 0 || !QDir().mkpath(out))
        Fail(QStringLiteral("bad output folder or resolution"));

    AppPath = QDir(args[1]).absolutePath() + u'/';
    InstallFontSubstitutes();
    LoadFormatSettings(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The back-side prompt is answered OK, the sheet put back; any other box
    // means the pictures would not show a good run.
    SetMessageBoxHandler([](const QString &text, const QString &, unsigned) -> int {
        if (text == BackSidePrompt())
            return IDOK;
        Fail(QStringLiteral("unexpected message: %1").arg(text));
    });

    TformFillForm window;
    if (window.EndedAtStart())
        Fail(QStringLiteral("the window could not start over %1forms/").arg(AppPath));
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        Fail(QStringLiteral("the window did not become active"));

    QTemporaryDir scratch;
    for (const TShot &shot : Shots()) {
        const QString code = QString::fromLatin1(shot.code);
        Choose(window, code);
        Fill(window, shot);
        Grab(window, out + u'/' + code + QStringLiteral("-tela.png"));
        const QString pdf = scratch.filePath(code + QStringLiteral(".pdf"));
        Print(window, pdf);
        Rasterise(pdf, out + u'/' + code + QStringLiteral("-frente"), dpi);
        if (QFileInfo::exists(BackSideFileName(pdf)))
            Rasterise(BackSideFileName(pdf), out + u'/' + code + QStringLiteral("-verso"), dpi);
    }
    return EXIT_SUCCESS;
}
