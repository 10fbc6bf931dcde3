// BuildEditors of forms of 20, 200 and 1 000 fields, under the offscreen
// platform, per field: the window frees the previous form's editors, loads
// the field table and the preview, creates, sizes and places a caption for
// every field and an editor for every field that takes input, and
// recalculates. The floor frees and creates the same number of bare QLabel
// and QLineEdit widgets, with the same fonts, on a hidden scroll area.
//
// The forms are written at start into a forms folder of the benchmark's own,
// with the kinds of fields that the bundled forms mix: text, money, number,
// date, sums and amounts in words.
#include "bench_support.h"
#include "editor_layout.h"
#include "forms_fillform.h"
#include "forms_utils.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// What a field of each kind says in the form's file: type letter, and
// the rule keys after them.
struct TFieldKind
{
    const char *tipo;
    const char *rules;
};

// i is replaced by the field's own number, p by the one before it.
const TFieldKind Kinds[] = {
    { "A", "_Lines=2\r\n$_Extensode=-1\r\n" },
    { "$", "_Extensode=-1\r\n" },
    { "$", "_Extensode=-1\r\n$_Percentualde=p\r\n$_PercentualValor=2\r\n" },
    { "D", "_Extensode=-1\r\n" },
    { "A", "_Lines=3\r\n$_Extensode=p\r\n" },
    { "$", "_Extensode=-1\r\n$_Somade=p\r\n" },
    { "F", "_Extensode=-1\r\n" },
    { "N", "_Extensode=-1\r\n" },
    { "$", "_Extensode=-1\r\n$_Subtrai=p\r\n" },
    { "A", "_Lines=1\r\n$_Extensode=-1\r\n$_ForcaQuebra=SIM\r\n" },
};
constexpr int Sizes[] = { 20, 200, 1000 };

QByteArray FormText(int fields)
{
    QByteArray text = "CharHeight=300\r\nLineSpace=10\r\nLink=Como preencher\r\n";
    for (int i = 0; i < fields; ++i) {
        const TFieldKind &k = Kinds[i % std::size(Kinds)];
        const QByteArray n = QByteArray::number(i);
        QByteArray rules = QByteArray(k.rules).replace("$", n).replace("=p", "=" + QByteArray::number(i - 1));
        if (!rules.contains("_Lines="))
            rules += n + "_Lines=1\r\n";
        text += n + "_Nome=Campo " + n + "\r\n" + n + "_Width=" + QByteArray::number(2000 + i % 7 * 800)
            + "\r\n" + n + "_Left=100\r\n" + n + "_Top=200\r\n" + n + "_Tipo=" + k.tipo + "\r\n" + n
            + "_Alinhamento=R\r\n" + n + rules;
    }
    return text;
}

// AppPath with a forms folder holding the catalogue, the introduction page and
// one form per size, whose code is b<size>.
class TFormsFolder
{
public:
    TFormsFolder()
    {
        QDir(m_dir.path()).mkdir(QStringLiteral("forms"));
        AppPath = m_dir.path() + u'/';
        QByteArray catalogue = "=Introducao\r\n";
        for (const int n : Sizes) {
            const QByteArray code = "b" + QByteArray::number(n);
            catalogue += code + "=Formulario de " + QByteArray::number(n) + " campos\r\n";
            Write(code + ".txt", FormText(n));
            QFile::copy(QStringLiteral(PRAVINTA_SOURCE_DIR "/forms/recibo.bmp"), FormsPath() + code + ".bmp");
        }
        Write("formlist.txt", catalogue);
        Write("abre.htm", "<html><body><p>Pravinta</p></body></html>");
    }

private:
    void Write(const QByteArray &name, const QByteArray &text)
    {
        QFile f(FormsPath() + QString::fromLatin1(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }

    QTemporaryDir m_dir;
};

// The program's window, shown as the program shows it; it lives as long as
// the program, past the application object, so it is never deleted.
TformFillForm &Window()
{
    static TFormsFolder folder;
    static TformFillForm *window = [] {
        auto *w = new TformFillForm;
        w->show();
        QCoreApplication::processEvents();
        return w;
    }();
    return *window;
}

void BM_BuildEditors(benchmark::State &state)
{
    TformFillForm &w = Window();
    FormCode = QStringLiteral("b%1").arg(state.range(0));
    for (auto _ : state)
        w.BuildEditors();
    state.counters["editors"] = double(w.NumericEdits.size() + w.MemoEdits.size() + w.DateEdits.size());
    PerItem(state, double(state.range(0)), "per_field");
}

void BM_BuildEditorsFloor(benchmark::State &state)
{
    // The same captions and editors as the window's build.
    TformFillForm &w = Window();
    FormCode = QStringLiteral("b%1").arg(state.range(0));
    w.BuildEditors();
    std::vector<QString> captions;
    std::vector<bool> hasEditor;
    for (const TFieldSpec &f : CurrentFields.Fields) {
        captions.push_back(f.Nome);
        hasEditor.push_back(QStringLiteral("AD$F").contains(f.Tipo));
    }
    w.FreeEditors();

    QScrollArea area;
    area.hide();
    auto *client = new QWidget;
    area.setWidget(client);
    const QFont captionFont = CaptionFont();
    const QFont editorFont = EditorFont();
    std::vector<QWidget *> widgets;
    for (auto _ : state) {
        for (QWidget *x : widgets)
            delete x;
        widgets.clear();
        int x = 0, y = 0;
        for (size_t i = 0; i < captions.size(); ++i) {
            auto *caption = new QLabel(captions[i], client);
            caption->setFont(captionFont);
            caption->move(x, y);
            widgets.push_back(caption);
            if (hasEditor[i]) {
                auto *editor = new QLineEdit(client);
                editor->setFont(editorFont);
                editor->setGeometry(x, y + 14, 100, 20);
                widgets.push_back(editor);
            }
            x = (x + 110) % 550;
            y += x == 0 ? 40 : 0;
        }
    }
    PerItem(state, double(state.range(0)), "per_field");
}

} // namespace

BENCHMARK(BM_BuildEditors)->Arg(20)->Arg(200)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEditorsFloor)->Arg(20)->Arg(200)->Arg(1000)->Complexity()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
