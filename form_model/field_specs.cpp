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
#include <cmath>

TFields CurrentFields;
QString AppPath;
TShortString FormCode;

void InitAppPath()
{
    AppPath = QCoreApplication::applicationDirPath() + u'/';
}

QString FormsPath()
{
    return AppPath + QStringLiteral("forms/");
}

TTextMeasurer ScreenTextMeasurer()
{
    TTextMeasurer m;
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
    CurrentFields.Fields.clear();
}

namespace {

// Ends the load: a mandatory key is missing or a value does not convert.
struct LoadFailure
{
};

qint32 RequiredInt(const TStringList &list, const QString &key)
{
    const auto v = TryStrToInt(list.Values(key));
    if (!v)
        throw LoadFailure {};
    return *v;
}

qint32 OptionalInt(const TStringList &list, const QString &key, qint32 absent)
{
    const QString text = list.Values(key);
    if (text.isEmpty())
        return absent;
    const auto v = TryStrToInt(text);
    if (!v)
        throw LoadFailure {};
    return *v;
}

QChar RequiredLetter(const TStringList &list, const QString &key)
{
    const auto c = StrToLetter(list.Values(key));
    if (!c)
        throw LoadFailure {};
    return *c;
}

qint32 MaxCharsFor(qint32 width, int ppi, int widthOfW)
{
    if (widthOfW == 0)
        throw LoadFailure {};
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
        if (QFileInfo::exists(fileName) && !list.LoadFromFile(fileName))
            return false;

        CurrentFields.CharHeight = RequiredInt(list, QStringLiteral("CharHeight"));
        CurrentFields.LineSpace = RequiredInt(list, QStringLiteral("LineSpace"));
        CurrentFields.Link = StripControls(list.Values(QStringLiteral("Link")));

        const int ppi = measurer.PixelsPerInch();
        const int charHeightPx = MeasuringHeight(CurrentFields.CharHeight, ppi);
        const int widthOfW = measurer.WidthOfW(charHeightPx);

        for (int i = 0;; ++i) {
            const QString prefix = QString::number(i) + u'_';
            auto key = [&prefix](const char *suffix) { return prefix + QLatin1String(suffix); };
            const QString nome = list.Values(key("Nome"));
            if (nome.isEmpty())
                break;

            TFieldSpec f;
            f.Nome = nome;
            f.Width = RequiredInt(list, key("Width"));
            f.Left = RequiredInt(list, key("Left"));
            f.Top = RequiredInt(list, key("Top"));
            f.Lines = std::min(RequiredInt(list, key("Lines")), 6);
            f.Tipo = RequiredLetter(list, key("Tipo"));
            f.Alinhamento = RequiredLetter(list, key("Alinhamento"));
            f.MaxChars = MaxCharsFor(f.Width, ppi, widthOfW);
            f.Extensode = OptionalInt(list, key("Extensode"), 0);
            f.ForcaQuebra = StrToFlag(list.Values(key("ForcaQuebra")));
            f.DataEspecial = StrToFlag(list.Values(key("DataEspecial")));
            f.Percentualde = OptionalInt(list, key("Percentualde"), -1);
            f.PercentualCampo = OptionalInt(list, key("PercentualCampo"), -1);
            f.LimitaPor = OptionalInt(list, key("LimitaPor"), -1);
            const QString rate = list.Values(key("PercentualValor"));
            if (!rate.isEmpty()) {
                const auto v = TryStrToFloat(rate);
                if (!v)
                    throw LoadFailure {};
                f.PercentualValor = *v;
            }
            f.Subtrai = list.Values(key("Subtrai"));
            f.Somade = list.Values(key("Somade"));
            CurrentFields.Fields.push_back(std::move(f));
        }
        return true;
    } catch (const LoadFailure &) {
        return false;
    } catch (const std::exception &) {
        return false;
    }
}
