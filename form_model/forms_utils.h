#pragma once
// The form model: the current form's field table and the globals that the
// whole program shares.
//
// Data flow: the window chooses a form and calls LoadFieldSpecs, which reads
// forms/<code>.txt into CurrentFields. The window builds one editor per field
// from the table; the editors write the typed values back into it, the
// recalculation derives the computed fields and their output lines, and
// PrintCurrentForm prints those lines over the form's metafile images.
// Everything here is free of widgets.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QScreen;

struct TFieldSpec
{
    QString Nome;             // caption on the editor panel
    QStringList OutLines;     // what is printed, top line first
    double DateValue = 0;     // days since 30 December 1899; 0 = no date
    long double NumberValue = 0;
    QChar Tipo;               // 'A' text, 'D' date, '$' money, 'F' number, 'N' number without editor
    QChar Alinhamento;        // 'R' right-aligns the output lines
    QString Subtrai;          // comma-separated field numbers
    QString Somade;           // comma-separated field numbers
    bool ForcaQuebra = false;
    bool DataEspecial = false;
    qint32 LimitaPor = -1;
    qint32 MaxChars = 0;
    qint32 Width = 0;         // 1/100 mm; > 0 front, < 0 back, 0 never printed
    qint32 Left = 0;          // 1/100 mm
    qint32 Top = 0;           // 1/100 mm
    qint32 Lines = 0;         // at most 6
    qint32 Extensode = 0;     // field written out in words; 0 when absent (field 0)
    qint32 Percentualde = -1;
    qint32 PercentualCampo = -1;
    long double PercentualValor = -1.0L;
};

struct TFields
{
    QString Link;
    qint32 CharHeight = 0;    // 1/100 mm
    qint32 LineSpace = 0;     // 1/100 mm
    std::vector<TFieldSpec> Fields;

    // True when n designates a field of the table.
    bool IsField(qint64 n) const { return n >= 0 && n < qint64(Fields.size()); }
};

// A string that keeps at most its first 255 characters.
class TShortString
{
public:
    TShortString() = default;
    TShortString(const QString &s) { *this = s; }
    TShortString &operator=(const QString &s)
    {
        m_text = s.left(MaxLength);
        return *this;
    }
    operator const QString &() const { return m_text; }
    const QString &Text() const { return m_text; }
    bool IsEmpty() const { return m_text.isEmpty(); }
    static constexpr int MaxLength = 255;

private:
    QString m_text;
};

extern TFields CurrentFields;
// Folder of the program file, ending in '/'. Set once at start by InitAppPath.
extern QString AppPath;
extern TShortString FormCode;

// AppPath := the folder of the running executable.
void InitAppPath();
// AppPath + "forms/".
QString FormsPath();

// Measures the printing font on screen: the logical dots per inch, and the
// width in pixels of "W" in Courier New of a given character height.
struct TTextMeasurer
{
    std::function<int()> PixelsPerInch;
    std::function<int(int charHeightPx)> WidthOfW;
};
TTextMeasurer ScreenTextMeasurer();

// Reads a field-specification file into CurrentFields, replacing the previous
// form. True when the file was read to its end.
bool LoadFieldSpecs(const QString &fileName);
bool LoadFieldSpecs(const QString &fileName, const TTextMeasurer &measurer);

// Empties the table: every field and its output lines. Link, CharHeight and
// LineSpace stay.
void ClearFields();

// Colour count of the display showing a window (its screen); the pure rule
// is ColorCountForDepth.
double ScreenColorCount(const QScreen *screen);
double ColorCountForDepth(int bitsPerPixel);
double PowerOfTwo(int n);

// Amounts and dates in Portuguese words.
QString GroupInWords(int n);
QString AmountInWords(long double v);
QString DateInWords(double d);

// Prints the current form on AppPrinter(): the front side and, after asking,
// the back side (print_form.h).
void PrintCurrentForm();
