#pragma once
// Filled-in form files (.pvn). Line 1 is the form code; then comes the text of
// every editor followed by '#': all memos, then all date editors, then all
// numeric editors, each group in field order. Windows-1252, CR LF after every
// line. The file holds no field numbers: values are matched to editors by
// position alone, and every derived value is computed again on opening.
//
// The window supplies its editors through TFilledFormEditors, so that the whole
// save and open sequence lives here and runs without widgets.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class TStringList;

enum class TEditorGroup { Memo, Date, Numeric };

// The order of the groups in the file.
inline constexpr std::array<TEditorGroup, 3> FilledFormGroups
    = { TEditorGroup::Memo, TEditorGroup::Date, TEditorGroup::Numeric };

// What the save and the open need from the window.
class TFilledFormEditors
{
public:
    virtual ~TFilledFormEditors() = default;

    // The catalogue lines; line i belongs to entry i of the drop-down list.
    virtual const TStringList &Catalogue() const = 0;
    // Selects entry i of the drop-down list (-1: none) without its change event.
    virtual void SelectEntry(int index) = 0;
    // Runs the change handler of the drop-down list for the selected entry:
    // sets FormCode and, for a code, rebuilds the editors. Throws on failure.
    virtual void ChooseSelectedEntry() = 0;

    virtual int EditorCount(TEditorGroup group) const = 0;
    // Memo text with its line breaks; date text without separators; numeric
    // editor's display text.
    virtual QString EditorText(TEditorGroup group, int index) const = 0;
    // Memo and date editors only. A memo's change handler runs as for typing.
    virtual void SetEditorText(TEditorGroup group, int index, const QString &text) = 0;
    virtual void SetNumericValue(int index, double value) = 0;
    // The editor's exit handler, as if the user had just left it. Throws on failure.
    virtual void ExitEditor(TEditorGroup group, int index) = 0;
    virtual void Recalculate() = 0;
};

// Writes FormCode and every editor's text to path. False on any failure, and
// then an existing file at path is left as it was.
bool SaveFilledFormFile(const TFilledFormEditors &editors, const QString &path);

// Reads a file back: selects its form through the catalogue, rebuilds it, puts
// every value into its editor, runs the editor's exit handler, recalculates.
// True when the form was found and every value was put back. A failure ends
// the open at once with false and keeps what was done before it. A code that no
// catalogue entry has leaves no selection, FormCode as it was before the open,
// and the editors untouched. An empty code shows the introduction entry and
// puts nothing into the editors of the form shown before.
bool OpenFilledFormFile(TFilledFormEditors &editors, const QString &path);

// The building blocks of the two sequences.

// code CR LF, then each value followed by "#" CR LF; every line break inside
// a value (CR LF, CR or LF) becomes CR LF.
QString FilledFormText(const QString &code, const QStringList &values);

// Replaces (or creates) path only once the whole content is written to a
// temporary file beside it. False when the file cannot be created, written or
// moved into place; the old file then stays byte for byte.
bool WriteFileSafely(const QString &path, const QByteArray &content);

// The values after line 1, cut off one after another at each '#'.
class TFilledFormValues
{
public:
    // The file's lines after line 1.
    explicit TFilledFormValues(const QStringList &lines);
    // The text before the next '#', stripped of codes 0..32 at both ends. Empty,
    // and the rest left as it is, once no '#' is left.
    QString Next();

private:
    QString m_text;
    qsizetype m_pos = 0;
};

// Rewrites a numeric value from the file so that the locale's conversion reads
// it, whatever locale wrote it: from the last character to the second, the
// rightmost non-digit becomes decimalSeparator, and every further non-digit but
// '-' is dropped. The first character is kept as it is.
QString CleanNumericValue(const QString &value, QChar decimalSeparator);

// The numeric editor's value for a value from the file: 0 for an empty value,
// otherwise the cleaned-up text read with the locale's decimal separator. No
// value when that is no number or lies outside the editor's range.
std::optional<double> FilledNumericValue(const QString &value);

// The first catalogue line whose code (the text before its first '=') equals
// code exactly, case and blanks included; -1 when none does.
int FindCatalogueEntry(const TStringList &catalogue, const QString &code);
