// Recalculate against its floor, per field, for 10 to 10 000 fields.
//
// The form repeats five fields: a typed amount, 2 % of it, the sum of the
// two, their difference, and that difference in words on a read-only memo
// (with the '*' fill). Pass 1 alone (RecalculateValues) is compared with the
// same arithmetic over field numbers read once and the words of the amounts;
// the whole run (the four passes over real editors under the offscreen
// platform) with that floor plus setting each editor's text once. Every
// iteration types new amounts, so that every derived field and editor changes.
#include "NumEdit.h"
#include "bench_support.h"
#include "editor_lists.h"
#include "forms_utils.h"
#include "memo_edit.h"
#include "recalc.h"

#include <QFontMetrics>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TFields MakeForm(int count)
{
    TFields form;
    form.CharHeight = 300;
    form.LineSpace = 10;
    for (int i = 0; i < count; ++i) {
        TFieldSpec f;
        f.Nome = QStringLiteral("Campo %1").arg(i);
        f.Width = 5000;
        f.MaxChars = 40;
        f.Lines = 1;
        f.Alinhamento = u'R';
        f.Extensode = -1;
        switch (i % 5) {
        case 0: // typed
            f.Tipo = u'$';
            f.NumberValue = 150 + i;
            break;
        case 1: // percentage
            f.Tipo = u'N';
            f.Percentualde = i - 1;
            f.PercentualValor = 2;
            break;
        case 2: // sum
            f.Tipo = u'$';
            f.Somade = QStringLiteral("%1, %2").arg(i - 2).arg(i - 1);
            break;
        case 3: // difference
            f.Tipo = u'$';
            f.Somade = QString::number(i - 1);
            f.Subtrai = QString::number(i - 2);
            break;
        case 4: // words
            f.Tipo = u'A';
            f.Alinhamento = u'L';
            f.Extensode = i - 1;
            f.Lines = 3;
            break;
        }
        form.Fields.push_back(std::move(f));
    }
    return form;
}

// The field numbers of every rule, read once: what pass 1 computes, without
// reading the lists or testing the rules.
struct TPlainRules
{
    struct Rule
    {
        int kind;
        int a = -1, b = -1;
        long double rate = 0;
    };
    std::vector<Rule> rules;
    std::vector<long double> values;
    std::vector<QString> words;

    explicit TPlainRules(const TFields &form)
    {
        for (int i = 0; i < int(form.Fields.size()); ++i) {
            const TFieldSpec &f = form.Fields[i];
            Rule r { i % 5 };
            if (r.kind == 1) {
                r.a = f.Percentualde;
                r.rate = f.PercentualValor;
            } else if (r.kind == 2) {
                r.a = i - 2;
                r.b = i - 1;
            } else if (r.kind == 3) {
                r.a = i - 1;
                r.b = i - 2;
            } else if (r.kind == 4) {
                r.a = f.Extensode;
            }
            rules.push_back(r);
            values.push_back(f.NumberValue);
        }
        words.resize(rules.size());
    }

    void Run(int typed)
    {
        for (size_t i = 0; i < rules.size(); ++i) {
            const Rule &r = rules[i];
            switch (r.kind) {
            case 0:
                values[i] = 150 + (long double)(i) + typed;
                break;
            case 1:
                values[i] = r.rate / 100.0L * values[r.a];
                break;
            case 2:
                values[i] = values[r.a] + values[r.b];
                break;
            case 3:
                values[i] = values[r.a] - values[r.b];
                break;
            case 4:
                words[i] = AmountInWords(values[r.a]);
                break;
            }
        }
    }
};

// The editors that the window would build for the form, on a hidden panel.
struct TFormEditors
{
    std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
    std::vector<TMemoEdit *> memos;
    std::vector<QWidget *> dates;
    std::vector<TNumericEdit *> numerics;

    explicit TFormEditors(const TFields &form)
    {
        QFont courier(QStringLiteral("Courier New"));
        courier.setPointSize(9);
        const QFontMetrics fm(courier);
        for (int i = 0; i < int(form.Fields.size()); ++i) {
            const TFieldSpec &f = form.Fields[i];
            if (f.Tipo == u'A') {
                auto *m = new TMemoEdit(panel.get());
                m->SetTag(i);
                m->setFont(courier);
                m->setReadOnly(true);
                m->resize(fm.horizontalAdvance(u'W') * f.MaxChars + 6, fm.height() * f.Lines + 6);
                memos.push_back(m);
            } else if (f.Tipo == u'$') {
                auto *n = new TNumericEdit(panel.get());
                n->setProperty("Tag", i);
                n->setFont(courier);
                numerics.push_back(n);
            }
        }
    }
};

// The user types a new amount into every typed field.
void Type(TFields &form, int typed)
{
    for (size_t i = 0; i < form.Fields.size(); i += 5)
        form.Fields[i].NumberValue = 150 + (long double)(i) + typed;
}

void BM_RecalcPass1(benchmark::State &state)
{
    TFields form = MakeForm(int(state.range(0)));
    int typed = 0;
    for (auto _ : state) {
        Type(form, ++typed % 1000);
        RecalculateValues(form);
    }
    PerItem(state, double(state.range(0)), "per_field");
}

void BM_RecalcPass1Floor(benchmark::State &state)
{
    TPlainRules plain(MakeForm(int(state.range(0))));
    int typed = 0;
    for (auto _ : state) {
        plain.Run(++typed % 1000);
        benchmark::DoNotOptimize(plain.values.data());
    }
    PerItem(state, double(state.range(0)), "per_field");
}

void BM_RecalcAllPasses(benchmark::State &state)
{
    TFields form = MakeForm(int(state.range(0)));
    TFormEditors editors(form);
    TEditorLists lists(editors.memos, editors.dates, editors.numerics);
    int typed = 0;
    for (auto _ : state) {
        Type(form, ++typed % 1000);
        Recalculate(form, lists);
    }
    PerItem(state, double(state.range(0)), "per_field");
}

void BM_RecalcAllPassesFloor(benchmark::State &state)
{
    const TFields form = MakeForm(int(state.range(0)));
    TPlainRules plain(form);
    TFormEditors editors(form);
    int typed = 0;
    for (auto _ : state) {
        plain.Run(++typed % 1000);
        for (TMemoEdit *m : editors.memos)
            m->setPlainText(plain.words[m->Tag()]);
        for (TNumericEdit *n : editors.numerics)
            n->setText(QString::number(double(plain.values[n->property("Tag").toInt()]), 'f', 2));
    }
    PerItem(state, double(state.range(0)), "per_field");
}

} // namespace

BENCHMARK(BM_RecalcPass1)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_RecalcPass1Floor)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_RecalcAllPasses)->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK(BM_RecalcAllPassesFloor)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

int main(int argc, char **argv)
{
    return RunGuiBenchmarks(argc, argv);
}
