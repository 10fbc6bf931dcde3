// The filled-in form reader over arbitrary file contents: the code line and its
// catalogue lookup, the values cut at '#', the numeric clean-up under a decimal
// comma and a decimal point, and the whole open sequence over a small form
// whose editors behave as the window's do (date exit, numeric display,
// recalculation with sums, percentages and words). What opened saves again,
// and what was saved opens again to the same texts.
#include "app_error.h"
#include "conversions.h"
#include "date_entry.h"
#include "filled_form.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "fuzz_check.h"
#include "number_format.h"
#include "recalc.h"
#include "string_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

const QDate kToday(2024, 2, 29);

// Fields: 0 memo; 1 memo, the amount of 4 in words; 2 date; 3 memo, the date
// of 2 in words; 4 money; 5 money, 4 + 6 - 7 capped by 4; 6 number; 7 money,
// 6 percent of 4.
TFields ExampleFields()
{
    TFields fields;
    fields.CharHeight = 300;
    fields.LineSpace = 50;
    const auto add = [&](QChar tipo, int lines, int maxChars) -> TFieldSpec & {
        TFieldSpec f;
        f.Tipo = tipo;
        f.Alinhamento = u'L';
        f.Lines = lines;
        f.MaxChars = maxChars;
        f.Width = 1000;
        f.Extensode = -1;
        fields.Fields.push_back(f);
        return fields.Fields.back();
    };
    add(u'A', 3, 20);
    add(u'A', 2, 30).Extensode = 4;
    add(u'D', 1, 10);
    TFieldSpec &dateWords = add(u'A', 1, 40);
    dateWords.Extensode = 2;
    dateWords.DataEspecial = true;
    add(u'$', 1, 12).Alinhamento = u'R';
    TFieldSpec &sum = add(u'$', 1, 12);
    sum.Somade = QStringLiteral("4, 6");
    sum.Subtrai = QStringLiteral("7,x,99");
    sum.LimitaPor = 4;
    add(u'F', 1, 6);
    TFieldSpec &percent = add(u'$', 1, 12);
    percent.Percentualde = 4;
    percent.PercentualCampo = 6;
    return fields;
}

// The window's editors for ExampleFields, as the open sequence and the
// recalculation see them.
class TFuzzWindow : public TFilledFormEditors, public TRecalcEditors
{
public:
    struct TMemo
    {
        int tag;
        bool readOnly;
        QString text;
    };
    struct TNumeric
    {
        int tag;
        int decimals;
        double value = 0;
        QString text;
    };

    TStringList catalogue;
    int selected = -1;
    bool built = false;
    std::vector<TMemo> memos;
    std::vector<QString> dates; // date editors' texts, tags in dateTags
    std::vector<int> dateTags;
    std::vector<TNumeric> numerics;

    TFuzzWindow()
    {
        catalogue.SetLines(
            { QStringLiteral("=Introdução"), QStringLiteral("guia=Guia"), QStringLiteral("vazia=Sem campos"),
                QStringLiteral("ação=Acentos"), QStringLiteral("guia=Outra") });
    }

    const TStringList &Catalogue() const override { return catalogue; }
    void SelectEntry(int index) override { selected = index; }

    void ChooseSelectedEntry() override
    {
        Check(selected >= 0 && selected < catalogue.Count());
        FormCode = catalogue.Names(selected);
        if (FormCode.IsEmpty())
            return;
        built = true;
        memos.clear();
        dates.clear();
        dateTags.clear();
        numerics.clear();
        CurrentFields = FormCode.Text() == u"vazia" ? TFields() : ExampleFields();
        for (int i = 0; i < int(CurrentFields.Fields.size()); ++i) {
            const TFieldSpec &f = CurrentFields.Fields[i];
            if (f.Tipo == u'A')
                memos.push_back({ i, CurrentFields.IsField(f.Extensode), QString() });
            else if (f.Tipo == u'D')
                dateTags.push_back(i), dates.emplace_back();
            else
                numerics.push_back({ i, f.Tipo == u'$' ? 2 : 0, 0, QString() });
        }
    }

    int EditorCount(TEditorGroup group) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return int(memos.size());
        case TEditorGroup::Date:
            return int(dates.size());
        case TEditorGroup::Numeric:
            return int(numerics.size());
        }
        return 0;
    }

    QString EditorText(TEditorGroup group, int i) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return memos.at(i).text;
        case TEditorGroup::Date:
            return dates.at(i);
        case TEditorGroup::Numeric:
            return numerics.at(i).text;
        }
        return QString();
    }

    void SetEditorText(TEditorGroup group, int i, const QString &text) override
    {
        Check(group != TEditorGroup::Numeric);
        Check(!text.contains(u'#') && !text.contains(QChar(0)));
        if (group == TEditorGroup::Memo) {
            memos.at(i).text = text;
            return;
        }
        // Eight positions filled from the right, leading blanks dropped.
        QString positions = text.left(8);
        positions = QString(8 - positions.size(), u' ') + positions;
        qsizetype first = 0;
        while (first < positions.size() && positions[first] == u' ')
            ++first;
        dates.at(i) = positions.mid(first);
    }

    void SetNumericValue(int i, double value) override
    {
        TNumeric &n = numerics.at(i);
        n.value = value;
        n.text = DisplayText(value, n.decimals);
    }

    void ExitEditor(TEditorGroup group, int i) override
    {
        switch (group) {
        case TEditorGroup::Memo:
            CurrentFields.Fields.at(memos.at(i).tag).OutLines = MemoLines(i);
            break;
        case TEditorGroup::Date: {
            const TDateEntry entry = ReadDateEntry(dates.at(i), kToday);
            dates.at(i) = entry.Text;
            CurrentFields.Fields.at(dateTags.at(i)).DateValue = entry.DateValue;
            break;
        }
        case TEditorGroup::Numeric:
            CurrentFields.Fields.at(numerics.at(i).tag).NumberValue = numerics.at(i).value;
            break;
        }
        Recalculate();
    }

    void Recalculate() override { ::Recalculate(CurrentFields, *this); }

    int MemoCount() const override { return int(memos.size()); }
    int MemoTag(int i) const override { return memos.at(i).tag; }
    bool MemoReadOnly(int i) const override { return memos.at(i).readOnly; }
    QStringList MemoLines(int i) const override
    {
        QStringList lines = memos.at(i).text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    void SetMemoText(int i, const QString &text) override { memos.at(i).text = text; }
    int DateCount() const override { return int(dates.size()); }
    int DateTag(int i) const override { return dateTags.at(i); }
    int NumericCount() const override { return int(numerics.size()); }
    int NumericTag(int i) const override { return numerics.at(i).tag; }
    QString NumericText(int i) const override { return numerics.at(i).text; }

    // The numeric editor's text without the focus.
    static QString DisplayText(double v, int decimals)
    {
        if (v == 0)
            return QString();
        if (decimals == 0)
            return QString::number(TruncToInt64(v));
        return FormatFixed(v, decimals, true);
    }
};

QString TempPath(const char *what)
{
    return QDir::tempPath()
        + QStringLiteral("/pravinta-fuzz-%1-%2.pvn").arg(QCoreApplication::applicationPid()).arg(what);
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void CheckCleanUp(const QString &value, QChar separator)
{
    const QString cleaned = CleanNumericValue(value, separator);
    Check(cleaned.size() <= value.size());
    if (value.isEmpty())
        return;
    Check(cleaned[0] == value[0]);
    int separators = 0;
    for (qsizetype i = 1; i < cleaned.size(); ++i) {
        const QChar c = cleaned[i];
        if (c == separator && !(c >= u'0' && c <= u'9'))
            ++separators;
        else
            Check((c >= u'0' && c <= u'9') || c == u'-');
    }
    Check(separators <= 1);
    if (const std::optional<long double> v = TryStrToFloat(cleaned, separator))
        Check(!std::isnan(*v));
}

struct TOpened
{
    bool ok = false;
    std::vector<QString> texts; // every editor's text, in file order
};

TOpened Open(const QString &path)
{
    TFuzzWindow w;
    FormCode = QStringLiteral("anterior");
    CurrentFields = TFields();
    TOpened result;
    result.ok = OpenFilledFormFile(w, path);
    if (w.selected < 0) {
        // A code outside the catalogue reaches nothing.
        Check(!result.ok && !w.built && FormCode.Text() == u"anterior");
        return result;
    }
    for (const TFuzzWindow::TMemo &m : w.memos)
        result.texts.push_back(m.text);
    result.texts.insert(result.texts.end(), w.dates.begin(), w.dates.end());
    for (const TFuzzWindow::TNumeric &n : w.numerics)
        result.texts.push_back(n.text);
    if (result.ok && w.built) {
        // What opened saves, and the saved file opens again with the same
        // typed values. Derived fields may differ: a number editor without
        // decimals keeps the whole part only.
        const QString again = TempPath("again");
        Check(SaveFilledFormFile(w, again));
        // A derived value beyond the double range shows as "INF", which
        // no file can bring back; any other text must open again.
        bool finite = true;
        for (const TFuzzWindow::TNumeric &n : w.numerics)
            finite = finite && !n.text.contains(u'I') && !n.text.contains(u'N');
        TFuzzWindow w2;
        CurrentFields = TFields();
        const bool reopened = OpenFilledFormFile(w2, again);
        if (finite) {
            Check(reopened);
            Check(w2.memos.size() == w.memos.size() && w2.numerics.size() == w.numerics.size());
            if (!w.memos.empty()) {
                Check(w2.memos[0].text == w.memos[0].text);
                Check(w2.dates == w.dates);
                // A value that shows as zero ("0,00") opens as 0, which shows as
                // the empty text.
                const QString &shown = w.numerics[0].text;
                Check(w2.numerics[0].text == shown
                    || (w2.numerics[0].text.isEmpty() && FilledNumericValue(shown) == 0.0));
            }
        }
    }
    return result;
}

TFormatSettings Settings(const QLocale &locale)
{
    const TFormatSettings saved = FormatSettings;
    LoadFormatSettings(locale);
    const TFormatSettings loaded = FormatSettings;
    FormatSettings = saved;
    return loaded;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const TFormatSettings comma = Settings(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static const TFormatSettings point = Settings(QLocale(QLocale::English, QLocale::UnitedStates));
    static const QString path = TempPath("in");

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!WriteAll(path, bytes))
        return 0;

    for (const TFormatSettings *settings : { &comma, &point }) {
        FormatSettings = *settings;
        TStringList file;
        if (file.LoadFromFile(path) && file.Count() > 0) {
            // A value never holds '#', and a number read from one is finite.
            TFilledFormValues values(file.Lines().mid(1));
            for (int k = 0; k < 32; ++k) {
                const QString value = values.Next();
                Check(!value.contains(u'#'));
                CheckCleanUp(value, FormatSettings.DecimalSeparator);
                if (const std::optional<double> v = FilledNumericValue(value))
                    Check(std::isfinite(*v) && std::fabs(*v) <= DBL_MAX);
            }
        }
        Open(path);
    }
    return 0;
}
