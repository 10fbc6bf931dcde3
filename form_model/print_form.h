#pragma once
// Printing the filled-in form: the form's image at its physical size, centred
// across the sheet, with every field's output lines in Courier New.
//
// LayoutSide is the whole geometry of one side as a pure function of the
// device values, the picture's size and the field table; PrintCurrentForm
// loads the pictures, runs the jobs and draws what LayoutSide says.

#include "forms_utils.h"
#include "print_device.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

// Document name of both print jobs.
QString PrintJobTitle();
// The question asked before the back side is printed.
QString BackSidePrompt();

// One line of a field: its text already cut to MaxChars, and the top-left
// corner of its first character cell in device pixels.
struct TPrintedLine
{
    qint32 x = 0;
    qint32 y = 0;
    QString text;
};

struct TSideLayout
{
    qint32 W = 0; // picture width, device pixels
    qint32 H = 0; // picture height, device pixels
    qint32 X0 = 0; // horizontal origin of the picture and of the fields
    QRect imageRect; // where the picture is stretched
    qint32 fontHeight = 0; // negative: character height without internal leading
    qint32 lineGap = 0; // LineSpace in device rows
    std::vector<TPrintedLine> lines; // in field order, then line order
};

// Lengths in 1/100 mm to device pixels, scaled by the printable area's size in
// pixels and millimetres. Throw TAppError (InvalidOp) for a device of 0 mm and
// for a result outside 32 bits.
double ColumnsOf(qint32 v, const TDeviceCaps &caps);
double RowsOf(qint32 v, const TDeviceCaps &caps);
qint32 RoundToEven(double v);
qint32 TruncateToInt(double v);

// The side's picture (its physical size in 1/100 mm) and the fields of that
// side: Width > 0 on the front, Width < 0 on the back, 0 on neither.
TSideLayout LayoutSide(const TDeviceCaps &caps, qint32 pictureMMWidth, qint32 pictureMMHeight,
    const TFields &fields, TPrintSide side);

// Courier New (Liberation Mono where it is missing) of that GDI font height.
QFont PrintFont(qint32 fontHeight);

// PrintCurrentForm onto a given printer; the routine without arguments uses
// AppPrinter().
void PrintCurrentForm(TPrintDevice &printer);
