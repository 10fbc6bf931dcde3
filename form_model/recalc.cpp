/*
 * Turns the rules stored in the field table into values and then into printable lines. Numbers and
 * words are settled first, one field after another in the shared table; the editors then lay out
 * or format them, and what they show is read back into OutLines. Memos and numeric fields are
 * printed as their editor displays them, while dates are formatted here. The table and the editors
 * are both changed in place, so the value pass must come before the editor passes.
 */
#include "recalc.h"

#include "conversions.h"
#include "date_entry.h"
#include "format_settings.h"

#include <exception>

namespace {

// Text of a words field: the source's date or amount in words.
QString WordsText(const TFieldSpec &field, const TFieldSpec &source)
{
    // A source of type 'D' is read as a date, and a zero date gives no words. A source of another
    // type is read as an amount, zero included.
    if (source.Tipo == u'D') {
        if (source.DateValue == 0)
            return QString();
        return field.DataEspecial ? DateInWords(source.DateValue) : LongDateForm(source.DateValue);
    }
    return AmountInWords(source.NumberValue);
}

// The steps build on one another: words or a percentage, then the sum, then the difference, then
// the cap. Field i may be named by its own rules, and since f refers into the table, such a read
// sees the half-finished value.
void DeriveValue(TFields &fields, int i)
{
    TFieldSpec &f = fields.Fields[i];

    // A words rule excludes a percentage. It writes OutLines and leaves NumberValue alone, but the
    // steps below still run for the field.
    if (fields.IsField(f.Extensode)) {
        const QString text = WordsText(f, fields.Fields[f.Extensode]);
        f.OutLines = QStringList { text };
    } else if (fields.IsField(f.Percentualde) && f.Percentualde != i
        && (f.PercentualValor > 0 || fields.IsField(f.PercentualCampo))) {
        // A positive fixed rate goes before the rate field. With a rate of 15 and a base of 200
        // the value is 15 / 100 * 200 = 30.
        const long double rate
            = f.PercentualValor > 0 ? f.PercentualValor : fields.Fields[f.PercentualCampo].NumberValue;
        // Division first, as the forms' percentages were worked out.
        f.NumberValue = rate / 100.0L * fields.Fields[f.Percentualde].NumberValue;
    }

    // Items are read live: an item naming this field sees the value that the
    // steps before have left.
    long double accumulator = 0;
    // The sum replaces a percentage worked out above; it is not added to it.
    if (!f.Somade.isEmpty()) {
        for (const qint32 k : ReadFieldList(f.Somade, fields))
            accumulator += fields.Fields[k].NumberValue;
        f.NumberValue = accumulator;
    }
    // The accumulator carries on from the sum: a sum of 100 less an item of 30 gives 70. Without
    // Somade it starts at 0, so the same item gives -30.
    if (!f.Subtrai.isEmpty()) {
        for (const qint32 k : ReadFieldList(f.Subtrai, fields))
            accumulator -= fields.Fields[k].NumberValue;
        f.NumberValue = accumulator;
    }

    if (fields.IsField(f.LimitaPor) && f.LimitaPor != i
        && f.NumberValue > fields.Fields[f.LimitaPor].NumberValue)
        f.NumberValue = fields.Fields[f.LimitaPor].NumberValue;
}

// The '*' fill of a words memo whose source is an amount: every line up to
// MaxChars, at least Lines lines.
bool TakesStarFill(const TFields &fields, const TFieldSpec &f)
{
    if (!fields.IsField(f.Extensode) || f.Extensode <= 0)
        return false;
    const QChar tipo = fields.Fields[f.Extensode].Tipo;
    return tipo == u'$' || tipo == u'N';
}

// With MaxChars 12, "cem reais" gets three stars and an empty line gets twelve. A line that is
// already long enough is not cut.
void StarFill(TFieldSpec &f)
{
    while (f.OutLines.size() < f.Lines)
        f.OutLines.append(QString());
    for (QString &line : f.OutLines) {
        // Cleaned before it is measured; otherwise characters about to vanish would count towards
        // MaxChars and the fill would come out short.
        line = StripControls(line);
        if (line.size() < f.MaxChars)
            line += QString(f.MaxChars - line.size(), u'*');
    }
}

void RecalculateMemos(TFields &fields, TRecalcEditors &editors)
{
    for (int i = 0; i < editors.MemoCount(); ++i) {
        const int tag = editors.MemoTag(i);
        if (!fields.IsField(tag))
            continue;
        TFieldSpec &f = fields.Fields[tag];
        // A read-only memo takes the derived words before its lines are read back; another memo
        // keeps the text it has, which becomes the output.
        if (editors.MemoReadOnly(i))
            editors.SetMemoText(i, StripControls(LinesText(f.OutLines)));
        f.OutLines = AlignedLines(f, editors.MemoLines(i));
        // The filled lines go back to the editor so that it shows the same text as OutLines.
        if (TakesStarFill(fields, f)) {
            StarFill(f);
            editors.SetMemoText(i, LinesText(f.OutLines));
        }
    }
}

void RecalculateDates(TFields &fields, TRecalcEditors &editors)
{
    for (int i = 0; i < editors.DateCount(); ++i) {
        const int tag = editors.DateTag(i);
        if (!fields.IsField(tag))
            continue;
        TFieldSpec &f = fields.Fields[tag];
        QString text;
        // A date field that names itself in Extensode is written in the long form. This also
        // replaces the words that the value pass put in its OutLines.
        if (f.DateValue != 0)
            text = f.Extensode == tag ? LongDateForm(f.DateValue) : ShortDateText(f.DateValue);
        f.OutLines = QStringList { AlignedLine(f, text) };
    }
}

void RecalculateNumerics(TFields &fields, TRecalcEditors &editors)
{
    for (int i = 0; i < editors.NumericCount(); ++i) {
        const int tag = editors.NumericTag(i);
        if (!fields.IsField(tag))
            continue;
        TFieldSpec &f = fields.Fields[tag];
        try {
            // The editor gets a double, while NumberValue keeps its full precision for later runs.
            editors.SetNumericValue(i, double(f.NumberValue));
        } catch (const std::exception &) {
            // A value the editor cannot show: it keeps its text, which is printed.
        }
        f.OutLines = QStringList { AlignedLine(f, editors.NumericText(i)) };
    }
}

} // namespace

QList<qint32> ReadFieldList(const QString &list, const TFields &fields)
{
    QList<qint32> numbers;
    for (const QString &item : list.split(u',')) {
        const std::optional<qint32> n = TryStrToInt(StripControls(item));
        if (n && fields.IsField(*n))
            numbers.append(*n);
    }
    return numbers;
}

// With MaxChars 8, "12,50" gets three blanks in front. A line of MaxChars or more is returned
// whole, which also keeps the blank count from going negative.
QString AlignedLine(const TFieldSpec &field, const QString &line)
{
    if (field.Alinhamento != u'R' || line.size() >= field.MaxChars)
        return line;
    return QString(field.MaxChars - line.size(), u' ') + line;
}

QStringList AlignedLines(const TFieldSpec &field, const QStringList &lines)
{
    QStringList aligned;
    aligned.reserve(lines.size());
    for (const QString &line : lines)
        aligned.append(AlignedLine(field, line));
    return aligned;
}

QString LinesText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString LongDateForm(double date)
{
    // A date that cannot be decoded gives an empty string. Month names are counted from 0, so
    // March is entry 2.
    const std::optional<QDate> d = DecodeDateValue(date);
    if (!d)
        return QString();
    return QStringLiteral("%1 de ").arg(d->day(), 2, 10, QLatin1Char('0'))
        + FormatSettings.LongMonthNames.value(d->month() - 1)
        + QStringLiteral(" de %1").arg(d->year(), 4, 10, QLatin1Char('0'));
}

void RecalculateValues(TFields &fields)
{
    for (int i = 0; i < int(fields.Fields.size()); ++i)
        DeriveValue(fields, i);
}

// If a field has editors of two kinds, the later pass decides its OutLines.
void Recalculate(TFields &fields, TRecalcEditors &editors)
{
    RecalculateValues(fields);
    RecalculateMemos(fields, editors);
    RecalculateDates(fields, editors);
    RecalculateNumerics(fields, editors);
}
