#pragma once
// Recalculation of the derived fields. One run is one pass over the field
// table in index order (percentages, sums, differences, caps, words), then
// the editors: text editors, date editors, numeric editors. There is no
// ordering by dependency and no repetition: a rule that reads a
// higher-numbered derived field sees its value from the previous run.
// A failure ends the run where it happens and is passed on; nothing done
// before it is undone.

#include "forms_utils.h"

#include <QList>

// The field numbers of a comma list (Somade, Subtrai) in list order. Items
// are trimmed; an item that is no whole number or names no field is skipped,
// a field listed twice comes twice.
QList<qint32> ReadFieldList(const QString &list, const TFields &fields);

// A line of the field, with blanks in front up to MaxChars when the field is
// right-aligned; other lines unchanged.
QString AlignedLine(const TFieldSpec &field, const QString &line);
QStringList AlignedLines(const TFieldSpec &field, const QStringList &lines);

// Lines in the text form of a string list: every line followed by CR LF.
QString LinesText(const QStringList &lines);

// "05 de março de 2004": day, month name of the locale, year.
QString LongDateForm(double date);

// Derived values: the percentage or the words, the sum, the difference and
// the cap of every field, in index order.
void RecalculateValues(TFields &fields);

// What the run needs from the window's editors. Each list is in field order;
// Tag is the editor's field number.
struct TRecalcEditors
{
    virtual ~TRecalcEditors() = default;

    virtual int MemoCount() const = 0;
    virtual int MemoTag(int i) const = 0;
    virtual bool MemoReadOnly(int i) const = 0;
    // The memo's displayed lines, an empty last line not counted.
    virtual QStringList MemoLines(int i) const = 0;
    // Replaces the memo's text (line breaks CR LF).
    virtual void SetMemoText(int i, const QString &text) = 0;

    virtual int DateCount() const = 0;
    virtual int DateTag(int i) const = 0;

    virtual int NumericCount() const = 0;
    virtual int NumericTag(int i) const = 0;
    // Sets the editor's value, which re-displays it; may throw when the
    // editor cannot show the value.
    virtual void SetNumericValue(int i, double value) = 0;
    virtual QString NumericText(int i) const = 0;
};

// The whole run: derived values, then the text, date and numeric editors,
// and with them the output lines of every field that has an editor.
void Recalculate(TFields &fields, TRecalcEditors &editors);
