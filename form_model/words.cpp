// Amounts and dates in Portuguese words, as printed on the forms. Every word
// is Windows-1252 text.

#include "format_settings.h"
#include "forms_utils.h"
#include "number_format.h"
#include "win1252.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using namespace Qt::StringLiterals;

using TWordTable = std::array<QStringView, 10>; // index 1..9

constexpr TWordTable UnitWords
    = { u"", u"um", u"dois", u"três", u"quatro", u"cinco", u"seis", u"sete", u"oito", u"nove" };
constexpr TWordTable TeenWords = { u"", u"onze", u"doze", u"treze", u"quatorze", u"quinze", u"dezesseis",
    u"dezessete", u"dezoito", u"dezenove" };
constexpr TWordTable TenWords = { u"", u"dez", u"vinte", u"trinta", u"quarenta", u"cinqüenta", u"sessenta",
    u"setenta", u"oitenta", u"noventa" };
constexpr TWordTable HundredWords = { u"", u"cem", u"duzentos", u"trezentos", u"quatrocentos", u"quinhentos",
    u"seiscentos", u"setecentos", u"oitocentos", u"novecentos" };
// Before " e ": only 100 changes its word.
constexpr TWordTable HundredJoinWords = { u"", u"cento", u"duzentos", u"trezentos", u"quatrocentos",
    u"quinhentos", u"seiscentos", u"setecentos", u"oitocentos", u"novecentos" };

// [plural][i]: the group of three digits that counts 1000^i.
constexpr std::array<std::array<QStringView, 7>, 2> GroupWords = { {
    { u"", u" mil", u" milhão", u" bilhão", u" trilhão", u" quatrilhão", u" quintilhão" },
    { u"", u" mil", u" milhões", u" bilhões", u" trilhões", u" quatrilhões", u" quintilhões" },
} };
constexpr std::array<QStringView, 2> CentWords = { u" centavo", u" centavos" };
constexpr std::array<QStringView, 2> CurrencyWords = { u" real", u" reais" };

QString Word(QStringView w)
{
    return w.toString();
}

// The whole part is read as a signed 64-bit number; beyond it there are no words.
bool FitsInt64(const QString &digits)
{
    static const QString max = QStringLiteral("9223372036854775807");
    return digits.size() < max.size() || (digits.size() == max.size() && digits <= max);
}

} // namespace

QString GroupInWords(int n)
{
    if (n <= 0 || n > 999)
        return QString();
    const int u = n % 10;
    const int r = n % 100;
    const int t = (n / 10) % 10;
    const int h = (n / 100) % 10;
    QString result;
    if (u != 0)
        result = Word(r > 10 && r < 20 ? TeenWords[u] : UnitWords[u]);
    if (t != 0 && (r >= 20 || r == 10))
        result = result.isEmpty() ? Word(TenWords[t]) : Word(TenWords[t]) + u" e "_s + result;
    if (h != 0)
        result = result.isEmpty() ? Word(HundredWords[h]) : Word(HundredJoinWords[h]) + u" e "_s + result;
    return result;
}

QString AmountInWords(long double v)
{
    if (v == 0 || !std::isfinite(v))
        return QString();
    if (v < 0) {
        // The words of the magnitude; the sign is said, not dropped.
        const QString words = AmountInWords(-v);
        if (words.isEmpty())
            return words;
        return words.startsWith(u' ') ? u"menos"_s + words : u"menos "_s + words;
    }

    const QString s = FormatFixed(v, 2, false);
    const int cents = s.right(2).toInt();
    QString whole = s.left(s.size() - 3);
    if (!FitsInt64(whole))
        return QString();

    QString result;
    if (cents != 0)
        result = GroupInWords(cents) + Word(CentWords[cents == 1 ? 0 : 1]);
    const bool hadCents = !result.isEmpty();
    if (hadCents)
        result.prepend(u' ');

    int i = 0;
    bool first = true; // no group placed yet
    bool seen = false; // a non-zero group met
    while (!whole.isEmpty()) {
        const int g = whole.right(3).toInt();
        if (g != 0)
            seen = true;
        if (seen) {
            if (first) {
                const int k = i == 0 && whole == u"1"_s ? 0 : 1;
                result = hadCents ? Word(CurrencyWords[k]) + u" e"_s + result : Word(CurrencyWords[k]);
                if (i > 1)
                    result = u" de"_s + result;
            }
            if (g != 0) {
                result = GroupInWords(g) + Word(GroupWords[g == 1 ? 0 : 1][i]) + result;
                if (whole.size() > 3)
                    result = (first ? u" e "_s : u", "_s) + result;
                first = false;
            }
        }
        whole.chop(3);
        ++i;
    }
    return result;
}

QString DateInWords(double d)
{
    // 1 January 0001 to 31 December 9999; the whole part is the day.
    if (!(d > -693594 && d < 2958466))
        return QString();
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(d)));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QString();
    QString month = FormatSettings.LongMonthNames.value(date.month() - 1);
    // The words are Portuguese and the text goes into single-byte files: a
    // month name the code page cannot hold is given in Portuguese.
    if (!std::all_of(month.cbegin(), month.cend(), IsWin1252Representable))
        month = QLocale(QLocale::Portuguese, QLocale::Brazil).standaloneMonthName(date.month());
    return GroupInWords(date.day()) + (date.day() == 1 ? u" dia de "_s : u" dias de "_s) + month + u" de "_s
        + QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0'));
}
