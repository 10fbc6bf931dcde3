/*
 * Loads a form's field table from a key=value text file into the global CurrentFields and converts
 * its measures to characters. LoadFieldSpecs reads the form-wide keys first, since the character
 * height decides the width of "W" that the fields are divided by, then reads numbered fields until
 * a name is missing. The small helpers throw LoadFailure on a bad value, and LoadFieldSpecs turns
 * that into false. Screen access goes through TTextMeasurer, so a caller can supply other
 * measurements.
 */
#include "forms_utils.h"

#include "app_error.h"
#include "conversions.h"
#include "string_list.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <charconv>
#include <cmath>
#include <iterator>

TFields CurrentFields;
QString AppPath;
TShortString FormCode;

void InitAppPath()
{
    // applicationDirPath has no trailing slash, and FormsPath appends to AppPath directly. The
    // application object must exist before this call.
    AppPath = QCoreApplication::applicationDirPath() + u'/';
}

QString FormsPath()
{
    return AppPath + QStringLiteral("forms/");
}

TTextMeasurer ScreenTextMeasurer()
{
    TTextMeasurer m;
    // Asked when called, not when the measurer is built. Without a GUI application or a screen it
    // answers 96.
    m.PixelsPerInch = [] {
        const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
            ? QGuiApplication::primaryScreen()
            : nullptr;
        return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    };
    m.WidthOfW = [](int charHeightPx) {
        QFont font(QStringLiteral("Courier New"));
        font.setStyleHint(QFont::TypeWriter);
        // A height of 0 or less has no meaning for a pixel size; the
        // platform's default size then measures.
        if (charHeightPx > 0)
            font.setPixelSize(charHeightPx);
        return QFontMetrics(font).horizontalAdvance(u'W');
    };
    return m;
}

void ClearFields()
{
    // Empties the list alone; the form-wide values beside it stay.
    CurrentFields.Fields.clear();
}

namespace {

// Ends the load: a mandatory key is missing or a value does not convert.
struct LoadFailure
{
};

// The value of a key, for a conversion: borrowed from the list's line, not
// copied, so it must not outlive the list.
QString Borrowed(const TStringList &list, QStringView key)
{
    const QStringView v = list.ValueView(key);
    return v.isEmpty() ? QString() : QString::fromRawData(v.data(), v.size());
}

qint32 RequiredInt(const TStringList &list, QStringView key)
{
    const auto v = TryStrToInt(Borrowed(list, key));
    if (!v)
        throw LoadFailure {};
    return *v;
}

qint32 OptionalInt(const TStringList &list, QStringView key, qint32 absent)
{
    // Absent and empty both give the default, but text that is present and does not convert ends
    // the whole load.
    const QString text = Borrowed(list, key);
    if (text.isEmpty())
        return absent;
    const auto v = TryStrToInt(text);
    if (!v)
        throw LoadFailure {};
    return *v;
}

QChar RequiredLetter(const TStringList &list, QStringView key)
{
    const auto c = StrToLetter(Borrowed(list, key));
    if (!c)
        throw LoadFailure {};
    return *c;
}

// The keys "<i>_<suffix>" of one field, built in one buffer without
// allocating; a key is valid until the next one is asked for.
class TFieldKey
{
public:
    explicit TFieldKey(int i)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
        for (const char *p = digits; p != end; ++p)
            m_key[m_prefix++] = char16_t(*p);
        m_key[m_prefix++] = u'_';
    }
    QStringView operator()(const char *suffix)
    {
        qsizetype n = m_prefix;
        // Writes over the previous suffix behind the kept prefix: for field 12, "Width" gives
        // 12_Width. A suffix too long for the buffer is cut.
        while (*suffix && n < qsizetype(std::size(m_key)))
            m_key[n++] = char16_t(*suffix++);
        return QStringView(m_key, n);
    }

private:
    char16_t m_key[40];
    qsizetype m_prefix = 0;
};

qint32 MaxCharsFor(qint32 width, int ppi, int widthOfW)
{
    if (widthOfW == 0)
        throw LoadFailure {};
    // Width is in hundredths of a millimetre, 2540 to the inch. Both divisions round down: 5000 at
    // 96 ppi is 188 pixels, and with a "W" of 7 that is 26 characters. Widening before abs keeps
    // the lowest 32-bit value from overflowing.
    const qint64 px = (std::abs(qint64(width)) * ppi) / 2540;
    return static_cast<qint32>(px / widthOfW);
}

// CharHeight / 2540 x ppi rounded, an exact half to the even neighbour;
// in integers, so that a half is seen as one.
int MeasuringHeight(qint32 charHeight, int ppi)
{
    const qint64 num = qint64(charHeight) * ppi;
    qint64 q = num / 2540;
    const qint64 twiceRest = 2 * std::abs(num % 2540);
    // Division truncates towards zero, so the correction moves away from it, by sign. At 127 ppi a
    // height of 30 is 1.5 and becomes 2, while 50 is 2.5 and stays 2.
    if (twiceRest > 2540 || (twiceRest == 2540 && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return static_cast<int>(q);
}

} // namespace

bool LoadFieldSpecs(const QString &fileName)
{
    return LoadFieldSpecs(fileName, ScreenTextMeasurer());
}

bool LoadFieldSpecs(const QString &fileName, const TTextMeasurer &measurer)
{
    CurrentFields.CharHeight = 0;
    CurrentFields.LineSpace = 0;
    ClearFields();

    try {
        TStringList list;
        // A file that does not exist leaves the list empty, and the load then fails at the first
        // mandatory key.
        if (QFileInfo::exists(fileName) && !list.LoadFromFile(fileName))
            return false;

        CurrentFields.CharHeight = RequiredInt(list, QStringLiteral("CharHeight"));
        CurrentFields.LineSpace = RequiredInt(list, QStringLiteral("LineSpace"));
        CurrentFields.Link = StripControls(list.Values(QStringLiteral("Link")));

        const int ppi = measurer.PixelsPerInch();
        const int charHeightPx = MeasuringHeight(CurrentFields.CharHeight, ppi);
        const int widthOfW = measurer.WidthOfW(charHeightPx);

        for (int i = 0;; ++i) {
            TFieldKey key(i);
            const QStringView nome = list.ValueView(key("Nome"));
            // The first number without a name ends the table: with names for 0, 1 and 3, two
            // fields are read.
            if (nome.isEmpty())
                break;

            TFieldSpec f;
            f.Nome = nome.toString();
            f.Width = RequiredInt(list, key("Width"));
            f.Left = RequiredInt(list, key("Left"));
            f.Top = RequiredInt(list, key("Top"));
            f.Lines = std::min(RequiredInt(list, key("Lines")), 6);
            f.Tipo = RequiredLetter(list, key("Tipo"));
            f.Alinhamento = RequiredLetter(list, key("Alinhamento"));
            f.MaxChars = MaxCharsFor(f.Width, ppi, widthOfW);
            f.Extensode = OptionalInt(list, key("Extensode"), 0);
            f.ForcaQuebra = StrToFlag(Borrowed(list, key("ForcaQuebra")));
            f.DataEspecial = StrToFlag(Borrowed(list, key("DataEspecial")));
            // For these links -1 means no field, since 0 is a valid index; Extensode above falls
            // back to 0 instead.
            f.Percentualde = OptionalInt(list, key("Percentualde"), -1);
            f.PercentualCampo = OptionalInt(list, key("PercentualCampo"), -1);
            f.LimitaPor = OptionalInt(list, key("LimitaPor"), -1);
            const QString rate = Borrowed(list, key("PercentualValor"));
            if (!rate.isEmpty()) {
                const auto v = TryStrToFloat(rate);
                if (!v)
                    throw LoadFailure {};
                f.PercentualValor = *v;
            }
            // Copied with toString, because the views point into list, which is gone when the
            // function returns.
            f.Subtrai = list.ValueView(key("Subtrai")).toString();
            f.Somade = list.ValueView(key("Somade")).toString();
            CurrentFields.Fields.push_back(std::move(f));
        }
        return true;
    } catch (const LoadFailure &) {
        // Fields read before the failure remain in CurrentFields, so the return value is what
        // tells a complete table from a partial one.
        return false;
    } catch (const std::exception &) {
        return false;
    }
}
