/*
 * Checks the form table and turns it into the specification text, the test tables and the
 * pictures. CheckForm is meant to run before the writers, which do no checking themselves.
 * Positions come from PlaceField throughout, so the text file, the box table and the example
 * picture agree on where a field's lines go. PrintedSample serves both the length check and the
 * example picture, so the samples checked are the ones drawn.
 */
#include "outputs.h"

#include "canvas.h"
#include "qt_canvas.h"
#include "win1252.h"

#include <QPainter>
#include <cstdlib>
#include <stdexcept>

namespace {

// A line of the printing font, top to bottom: 1.133 of the character height.
constexpr int LineCellHeight = (CharHeight * 1133 + 999) / 1000;

// i is the field's index in the table, or -1 for the form's own texts.
[[noreturn]] void Fail(const FormDef &form, int i, const QString &what)
{
    throw std::runtime_error(
        QStringLiteral("%1, field %2: %3").arg(form.code).arg(i).arg(what).toStdString());
}

void CheckText(const FormDef &form, int i, const QString &text)
{
    for (const QChar c : text)
        if (!IsWin1252Representable(c))
            Fail(form, i, QStringLiteral("\"%1\" has a character outside the code page").arg(text));
}

QList<int> ListItems(const QString &list)
{
    // Empty items are skipped, so an empty list or a stray comma adds nothing: ",3" gives just 3.
    QList<int> items;
    for (const QString &item : list.split(u',', Qt::SkipEmptyParts))
        items.append(item.trimmed().toInt());
    return items;
}

// Decimals of an 'F' editor whose field holds maxChars characters.
int NumberDecimals(int maxChars)
{
    // With 8 characters a = 5 and l = 5 - 1 = 4, which leaves 2 decimals. No other size gives 2,
    // so CheckForm's test of 'F' fields asks for exactly 8 characters, a width of 1482 to 1666.
    // Results outside 0 to 5 become 5.
    const int m = std::min(maxChars, 22);
    const int a = m - 3;
    const int l = a - a / 4;
    return l - 2 >= 0 && l - 2 <= 5 ? l - 2 : 5;
}

// True for an 'A' field whose extensode names a '$' or 'N' field. Index 0 and the -1 for none both
// give false, and the upper bound keeps the lookup inside the table.
bool FillsWithStars(const FormDef &form, const FieldDef &f)
{
    if (f.tipo != 'A' || f.extensode <= 0 || f.extensode >= int(form.fields.size()))
        return false;
    const char source = form.fields[f.extensode].tipo;
    return source == '$' || source == 'N';
}

// The sample lines as they look on paper. A star-filled field gets all its lines, each padded or
// cut to the field's width: at 10 characters "cem reais" becomes "cem reais*" and a missing line
// ten stars. Right alignment only pads, so a sample that is too long keeps its length and
// CheckForm can report it.
QStringList PrintedSample(const FormDef &form, const FieldDef &f)
{
    const int maxChars = ReferenceMaxChars(PlaceField(f).width);
    QStringList lines = f.sample;
    if (FillsWithStars(form, f)) {
        while (lines.size() < f.lines)
            lines.append(QString());
        for (QString &line : lines)
            line = line.trimmed().leftJustified(maxChars, u'*', true);
    } else if (f.alinhamento == 'R') {
        for (QString &line : lines)
            line = line.rightJustified(maxChars, u' ');
    }
    return lines;
}

// Cells are joined as they are, without quoting, so a value must not contain a tab or a line
// break.
QByteArray Tsv(const QList<QStringList> &rows)
{
    QByteArray out;
    for (const QStringList &row : rows)
        out += row.join(u'\t').toUtf8() + '\n';
    return out;
}

QString SideName(Side s)
{
    return s == Side::Front ? QStringLiteral("F") : QStringLiteral("V");
}

} // namespace

// The sign is dropped because widths on the back are negative. Both divisions round down: 4700
// gives 177 pixels and then 25 characters. The product is 64-bit so that a large width can't
// overflow.
int ReferenceMaxChars(int width)
{
    return int((std::abs(qint64(width)) * 96 / 2540) / 7);
}

// Stops at the first problem by throwing through Fail. The order matters: the geometry tests come
// after the test that the side has an image, and the sample test needs the character count worked
// out before it.
void CheckForm(const FormDef &form)
{
    CheckText(form, -1, form.title + form.link + form.header);
    const int count = int(form.fields.size());
    for (int i = 0; i < count; ++i) {
        const FieldDef &f = form.fields[i];
        CheckText(form, i, f.nome + f.caption + f.sample.join(QString()));
        if (f.nome.isEmpty())
            Fail(form, i, QStringLiteral("an empty caption would end the field list"));
        if (f.lines < 1 || f.lines > 6)
            Fail(form, i, QStringLiteral("lines must be 1 to 6"));

        // One pass computes everything only when rules read fields computed before them.
        const bool ownDate = f.tipo == 'D' && f.extensode == i;
        // Field 3 may name 0 to 2, or -1 for none; it may name itself only when it is of type 'D'.
        if (f.extensode >= i && !ownDate)
            Fail(form, i, QStringLiteral("_Extensode names a later field"));
        // An unset reference is -1 and so passes for every field, while field 0 can't name any
        // field.
        for (const int ref : { f.percentualde, f.percentualCampo, f.limitaPor })
            if (ref >= i)
                Fail(form, i, QStringLiteral("a rule names a later field"));
        // The comma keeps the end of one list from running into the start of the other: "1" and
        // "2" must not read as 12. Negative items are refused, since an empty list already says
        // none.
        for (const int ref : ListItems(f.somade + u',' + f.subtrai))
            if (ref < 0 || ref >= i)
                Fail(form, i, QStringLiteral("a sum or difference names a later field"));

        if (f.style == BoxStyle::None) {
            if (f.side == Side::Back)
                Fail(form, i, QStringLiteral("a field that is not printed belongs to no side"));
            // The rest concerns paper and width, and an unprinted field has neither.
            continue;
        }
        const SideImage &image = form.Image(f.side);
        if (image.width == 0)
            Fail(form, i, QStringLiteral("its side has no image"));
        if (f.box.x < 0 || f.box.y < 0 || f.box.Right() > image.width || f.box.Bottom() > image.height)
            Fail(form, i, QStringLiteral("its box leaves the image"));
        const Placement p = PlaceField(f);
        const int width = std::abs(p.width);
        if (p.left < f.box.x || p.left + width > f.box.Right())
            Fail(form, i, QStringLiteral("its lines are wider than the box"));
        // The last line needs its full cell but no line space after it. A framed field of two
        // lines ends at 250 + 400 + 340 = 990 below the box's top, so the box must be at least 990
        // high.
        if (p.top < f.box.y || p.top + (f.lines - 1) * LinePitch + LineCellHeight > f.box.Bottom())
            Fail(form, i, QStringLiteral("its lines do not fit the box's height"));
        const int maxChars = ReferenceMaxChars(width);
        if (maxChars < 2 || maxChars > 84)
            Fail(form, i,
                QStringLiteral("%1 characters: an editor must fit a row of the panel").arg(maxChars));
        if (f.tipo == 'F' && NumberDecimals(maxChars) != 2)
            Fail(form, i, QStringLiteral("a rate editor should show two decimals"));
        for (const QString &line : PrintedSample(form, f))
            if (line.size() > maxChars)
                Fail(form, i, QStringLiteral("sample \"%1\" is longer than the field").arg(line));
    }
}

QByteArray FieldSpecFile(const FormDef &form)
{
    QStringList lines;
    lines << form.header;
    lines << QStringLiteral("CharHeight=%1").arg(CharHeight);
    lines << QStringLiteral("LineSpace=%1").arg(LineSpace);
    lines << QStringLiteral("Link=%1").arg(form.link);
    for (int i = 0; i < int(form.fields.size()); ++i) {
        const FieldDef &f = form.fields[i];
        const Placement p = PlaceField(f);
        const auto key = [&lines, i](const char *name, const QString &value) {
            // Name and value go in with one call, so a "%" followed by a digit in a caption is not
            // taken for a placeholder.
            lines << QStringLiteral("%1_%2=%3").arg(i).arg(QLatin1String(name), value);
        };
        lines << QString();
        key("Nome", f.nome);
        key("Width", QString::number(p.width));
        key("Left", QString::number(p.left));
        key("Top", QString::number(p.top));
        key("Lines", QString::number(f.lines));
        key("Tipo", QString(QChar(f.tipo)));
        key("Alinhamento", QString(QChar(f.alinhamento)));
        key("Extensode", QString::number(f.extensode));
        // From here on a key is written only when it is set. References are tested with >= 0
        // because 0 is a real field, whereas a PercentualValor of 0 means no rate.
        if (f.forcaQuebra)
            key("ForcaQuebra", QStringLiteral("SIM"));
        if (f.dataEspecial)
            key("DataEspecial", QStringLiteral("SIM"));
        if (f.percentualde >= 0)
            key("Percentualde", QString::number(f.percentualde));
        if (f.percentualCampo >= 0)
            key("PercentualCampo", QString::number(f.percentualCampo));
        if (f.limitaPor >= 0)
            key("LimitaPor", QString::number(f.limitaPor));
        // Whole percentages read the same whatever the user's decimal separator.
        if (f.percentualValor > 0)
            key("PercentualValor", QString::number(f.percentualValor));
        if (!f.subtrai.isEmpty())
            key("Subtrai", f.subtrai);
        if (!f.somade.isEmpty())
            key("Somade", f.somade);
    }
    // join puts CR LF only between lines, so the last one gets its own.
    return EncodeWin1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray ImagesTable(const std::vector<FormDef> &forms)
{
    QList<QStringList> rows { { "# Written by tools/mkforms: the physical size of each image, 1/100 mm." },
        { "# code", "side", "file", "kind", "width", "height" } };
    for (const FormDef &form : forms)
        for (const Side side : { Side::Front, Side::Back }) {
            const SideImage &image = form.Image(side);
            if (image.width == 0)
                continue;
            // The file name is built as WriteDataFiles builds it, with .wmf for an EMF too; the
            // kind column tells them apart.
            rows.append({ form.code, SideName(side), form.code + SideName(side) + QStringLiteral(".wmf"),
                image.kind == ImageKind::Emf ? QStringLiteral("emf") : QStringLiteral("wmf"),
                QString::number(image.width), QString::number(image.height) });
        }
    return Tsv(rows);
}

QByteArray BoxesTable(const std::vector<FormDef> &forms)
{
    QList<QStringList> rows {
        { "# Written by tools/mkforms. 1/100 mm from the side's top-left corner. side: F "
          "front, V back, - not printed; left, top, width: as in the .txt; box_*: the "
          "printed box." },
        { "# code", "field", "side", "tipo", "lines", "left", "top", "width", "box_left", "box_top",
            "box_width", "box_height", "nome" }
    };
    for (const FormDef &form : forms)
        for (int i = 0; i < int(form.fields.size()); ++i) {
            const FieldDef &f = form.fields[i];
            const Placement p = PlaceField(f);
            // An unprinted field still has side Front in the table, so the "-" is decided by its
            // style.
            rows.append({ form.code, QString::number(i),
                f.style == BoxStyle::None ? QStringLiteral("-") : SideName(f.side), QString(QChar(f.tipo)),
                QString::number(f.lines), QString::number(p.left), QString::number(p.top),
                QString::number(p.width), QString::number(f.box.x), QString::number(f.box.y),
                QString::number(f.box.w), QString::number(f.box.h), f.nome });
        }
    return Tsv(rows);
}

QImage Preview(const FormDef &form, int width, int height)
{
    // Drawn large and scaled down, so that thin rules still show as grey.
    const int scale = 4;
    QImage big(width * scale, height * scale, QImage::Format_RGB32);
    big.fill(QColor(234, 206, 127)); // the editor panel's beige around the sheet
    // The smaller ratio keeps the whole sheet visible with a margin of one final pixel. At 73 x 41
    // the large image is 292 x 164; a sheet of 20000 x 10000 gets min(284 / 20000, 156 / 10000) =
    // 0.0142 and is drawn 284 x 142, centred.
    const double fit = std::min(double(big.width() - 2 * scale) / form.front.width,
        double(big.height() - 2 * scale) / form.front.height);
    const QSizeF sheet(form.front.width * fit, form.front.height * fit);
    const QRectF target(
        QPointF((big.width() - sheet.width()) / 2, (big.height() - sheet.height()) / 2), sheet);
    {
        // The block ends the painter before big is read for scaling.
        QPainter painter(&big);
        painter.fillRect(target, Qt::white);
        // The minimum of 3 pixels here comes to 0.75 of a pixel after scaling down.
        QtCanvas canvas(painter, target, form.front.width, form.front.height, 0.75 * scale);
        DrawSide(form, Side::Front, canvas);
    }
    return big.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ExamplePicture(const FormDef &form, Side side, int width)
{
    const SideImage &image = form.Image(side);
    // Keeps the paper's proportions: 580 across for 21000 x 29700 gives 820. The side must have an
    // image, or this divides by zero.
    const int height = int(qint64(width) * image.height / image.width);
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QtCanvas canvas(painter, QRectF(0, 0, width, height), image.width, image.height);
    DrawSide(form, side, canvas);
    // The samples go on after DrawSide, because the white ground of a framed box would cover them.
    for (const FieldDef &f : form.fields) {
        if (f.side != side || f.style == BoxStyle::None)
            continue;
        const Placement p = PlaceField(f);
        canvas.FieldLines(p.left, p.top, PrintedSample(form, f));
    }
    return picture;
}
