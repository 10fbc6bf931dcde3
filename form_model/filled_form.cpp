#include "filled_form.h"

#include "conversions.h"
#include "format_settings.h"
#include "forms_utils.h"
#include "string_list.h"
#include "win1252.h"

#include <QSaveFile>
#include <cfloat>
#include <cmath>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// One value, its line breaks as CR LF. A NUL is dropped: the reader stops at
// the first one, so it would cost every value after it.
void AppendValue(QString &text, const QString &value)
{
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = value[i];
        if (c == u'\r') {
            if (i + 1 < n && value[i + 1] == u'\n')
                ++i;
            text += kLineEnd;
        } else if (c == u'\n') {
            text += kLineEnd;
        } else if (c != QChar(0)) {
            text += c;
        }
    }
}

} // namespace

QString FilledFormText(const QString &code, const QStringList &values)
{
    QString text = code + kLineEnd;
    for (const QString &value : values) {
        AppendValue(text, value);
        text += u'#';
        text += kLineEnd;
    }
    return text;
}

bool WriteFileSafely(const QString &path, const QByteArray &content)
{
    // QSaveFile refuses an existing file that is not writable and moves the
    // temporary file over the old one only on commit, after a complete write.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

TFilledFormValues::TFilledFormValues(const QStringList &lines)
{
    for (const QString &line : lines)
        m_text += line + kLineEnd;
}

QString TFilledFormValues::Next()
{
    const qsizetype end = m_text.indexOf(u'#', m_pos);
    if (end < 0)
        return QString();
    const QString value = StripControls(m_text.mid(m_pos, end - m_pos));
    m_pos = end + 1;
    return value;
}

QString CleanNumericValue(const QString &value, QChar decimalSeparator)
{
    QString s = value;
    bool separatorPlaced = false;
    for (qsizetype i = s.size() - 1; i >= 1; --i) {
        const QChar c = s[i];
        if (IsDigit(c))
            continue;
        if (!separatorPlaced) {
            s[i] = decimalSeparator;
            separatorPlaced = true;
        } else if (c != u'-') {
            s.remove(i, 1);
        }
    }
    return s;
}

std::optional<double> FilledNumericValue(const QString &value)
{
    if (value.isEmpty())
        return 0.0;
    const std::optional<long double> v
        = TryStrToFloat(CleanNumericValue(value, FormatSettings.DecimalSeparator));
    if (!v)
        return std::nullopt;
    // The editor writes 18 significant digits, so the largest values come
    // back a little above DBL_MAX; whatever rounds to a double is in range.
    const long double limit
        = static_cast<long double>(DBL_MAX) + std::ldexp(1.0L, DBL_MAX_EXP - DBL_MANT_DIG - 1);
    if (std::fabs(*v) >= limit)
        return std::nullopt;
    if (std::fabs(*v) > DBL_MAX)
        return std::signbit(*v) ? -DBL_MAX : DBL_MAX;
    return static_cast<double>(*v);
}

int FindCatalogueEntry(const TStringList &catalogue, const QString &code)
{
    for (int i = 0; i < catalogue.Count(); ++i)
        if (catalogue.Names(i) == code)
            return i;
    return -1;
}

bool SaveFilledFormFile(const TFilledFormEditors &editors, const QString &path)
{
    try {
        QStringList values;
        for (const TEditorGroup group : FilledFormGroups)
            for (int i = 0; i < editors.EditorCount(group); ++i)
                values << editors.EditorText(group, i);
        return WriteFileSafely(path, EncodeWin1252(FilledFormText(FormCode, values)));
    } catch (...) {
        return false;
    }
}

bool OpenFilledFormFile(TFilledFormEditors &editors, const QString &path)
{
    try {
        TStringList file;
        if (!file.LoadFromFile(path) || file.Count() == 0)
            return false;
        const QString code = file.Strings(0).left(TShortString::MaxLength);

        // The code reaches FormCode, and so the names of the files that save,
        // print and the information link use, only through a catalogue entry.
        const int entry = FindCatalogueEntry(editors.Catalogue(), code);
        editors.SelectEntry(entry);
        if (entry < 0)
            return false;
        FormCode = code;
        editors.ChooseSelectedEntry();

        // The introduction entry builds no form; the editors still there belong
        // to the form shown before and get nothing of this file.
        if (code.isEmpty())
            return true;

        TFilledFormValues values(file.Lines().mid(1));
        for (const TEditorGroup group : FilledFormGroups) {
            for (int i = 0; i < editors.EditorCount(group); ++i) {
                const QString value = values.Next();
                if (group == TEditorGroup::Numeric) {
                    const std::optional<double> number = FilledNumericValue(value);
                    if (!number)
                        return false;
                    editors.SetNumericValue(i, *number);
                } else {
                    editors.SetEditorText(group, i, value);
                }
                editors.ExitEditor(group, i);
            }
        }
        editors.Recalculate();
        return true;
    } catch (...) {
        return false;
    }
}
