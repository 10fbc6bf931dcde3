#pragma once
// What the generator writes from the form table.

#include "layout.h"

#include <QByteArray>
#include <QImage>

// Characters across a field on the 96-dpi reference screen, where "W" of the
// 11-pixel printing font is 7 pixels wide: the MaxChars the loader computes there.
int ReferenceMaxChars(int width);

// Throws std::runtime_error naming the first field whose box, width or rules
// would not work: a line outside its box, an editor wider than the panel's
// row, a rule that reads a later field, a character the code page lacks.
void CheckForm(const FormDef &form);

// The field-specification file, in the single-byte code page, CR LF lines.
QByteArray FieldSpecFile(const FormDef &form);
// Tab-separated tables for the tests: one line per image, one line per field.
QByteArray ImagesTable(const std::vector<FormDef> &forms);
QByteArray BoxesTable(const std::vector<FormDef> &forms);

// The preview beside the editors, width x height pixels.
QImage Preview(const FormDef &form, int width, int height);
// A side filled with the sample values, for the information page.
QImage ExamplePicture(const FormDef &form, Side side, int width);
