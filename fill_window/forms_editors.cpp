// Building the chosen form's editors on scrBase, and the handlers that tie
// the editors to the field table.
#include "forms_fillform.h"

#include "NumEdit.h"
#include "app_error.h"
#include "date_entry.h"
#include "editor_layout.h"
#include "editor_lists.h"
#include "forms_utils.h"
#include "pravinta_application.h"
#include "recalc.h"

#include <QCoreApplication>
#include <QPixmap>

namespace {

int TagOf(const QObject *editor)
{
    return editor->property("Tag").toInt();
}

// The picture is only replaced once it has loaded.
void LoadPreview(QLabel &preview, const QString &path)
{
    QPixmap picture;
    if (!picture.load(path))
        throw TAppError(QStringLiteral("Cannot open file %1").arg(path), TErrorKind::InOut);
    preview.setPixmap(picture);
}

QLabel *NewCaption(const QString &text, QWidget *parent)
{
    auto *caption = new QLabel(parent);
    caption->setFont(CaptionFont());
    caption->setTextFormat(Qt::PlainText);
    caption->setText(text);
    // The size QLabel works out for plain text on one line, measured once:
    // its own size hint lays the text out three times.
    const QRect bounds = QFontMetrics(caption->font())
                             .boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text);
    caption->resize(bounds.size());
    return caption;
}

// The single plain border of the memos and date editors, one pixel on each
// side, so that the client area is the measured one.
void SetFlatLook(TNumericEdit &edit)
{
    edit.setFont(EditorFont());
    edit.SetFlat(true);
}

} // namespace

void TformFillForm::BuildEditors()
{
    // The window takes input again however the build ends.
    // Updates stay off meanwhile: the disabled window would otherwise be
    // painted greyed, background picture included, only to be painted again
    // at the end.
    const auto endBuild = [this] {
        setEnabled(true);
        setUpdatesEnabled(true);
        // The queued messages handled during the build took the pending
        // repaint while updates were off, and Qt posts no new one for the
        // areas still marked dirty: without this the window would show its
        // old picture until something uncovers it.
        repaint();
        FocusFirstEditor();
    };
    try {
        setUpdatesEnabled(false);
        FreeEditors();
        setEnabled(false);
        scrBase->hide();
        QCoreApplication::processEvents();

        const QString base = FormsPath() + FormCode.Text();
        // A missing or faulty file leaves the fields read before the failure.
        LoadFieldSpecs(base + QStringLiteral(".txt"));
        LoadPreview(*iPreview, base + QStringLiteral(".bmp"));

        lbTitulo->setTextFormat(Qt::PlainText);
        lbTitulo->setText(cForm->currentText());
        lbTitulo->adjustSize();
        lbLink->setTextFormat(Qt::PlainText);
        if (!CurrentFields.Link.isEmpty()) {
            lbLink->setText(CurrentFields.Link);
            lbLink->adjustSize();
        }

        QWidget *client = scrBase->Client();
        TLayoutMetrics metrics;
        metrics.EditorChar = MeasureEditorChar();
        metrics.PanelBaseWidth = panelBase->width();
        metrics.TitleBottom = lbTitulo->y() + lbTitulo->height();
        metrics.LinkHeight = lbLink->height();
        // The captions take the size of their text first; the rows are laid
        // out from those sizes.
        for (const TFieldSpec &f : CurrentFields.Fields) {
            FieldLabels.push_back(NewCaption(f.Nome, client));
            metrics.Captions.push_back(FieldLabels.back()->size());
        }
        const TEditorLayout layout = LayOutEditors(CurrentFields, metrics);

        for (int i = 0; i < int(layout.Fields.size()); ++i) {
            const TEditorPlacement &p = layout.Fields[i];
            TFieldSpec &field = CurrentFields.Fields[i];
            QWidget *editor = nullptr;
            switch (p.Kind) {
            case TEditorKind::Memo: {
                auto *memo = new TMemoEdit(client);
                MemoEdits.push_back(memo);
                memo->SetTag(i);
                memo->setGeometry(p.Editor);
                AttachMemoHandlers(*memo, CurrentFields, [this] { MemoExit(); });
                field.OutLines.clear();
                editor = memo;
                break;
            }
            case TEditorKind::Date: {
                auto *date = new TDateEdit(client);
                DateEdits.push_back(date);
                date->SetTag(i);
                date->setGeometry(p.Editor);
                date->OnExit = [this, date] { DateEditExit(date); };
                if (field.DateValue != 0)
                    date->SetText(DateDigits(field.DateValue));
                editor = date;
                break;
            }
            case TEditorKind::Numeric: {
                auto *number = new TNumericEdit(client);
                NumericEdits.push_back(number);
                number->setProperty("Tag", i);
                SetFlatLook(*number);
                number->setGeometry(p.Editor);
                number->SetMaxLength(p.MaxLength);
                number->SetDecimalCount(p.DecimalCount);
                number->OnExit
                    = [this](TNumericEdit *sender) { RunHandler([&] { NumericEditExit(sender); }); };
                try {
                    number->SetValue(double(field.NumberValue));
                } catch (const TAppError &) {
                    // A value the editor cannot show leaves its text as it was.
                }
                number->setReadOnly(p.ReadOnly);
                editor = number;
                break;
            }
            case TEditorKind::None:
                break;
            }
            if (editor)
                editor->show();
            FieldLabels[i]->setGeometry(p.Caption);
            FieldLabels[i]->show();
        }

        lbLink->setVisible(layout.LinkVisible);
        if (layout.LinkVisible)
            lbLink->move(layout.LinkPos);
        scrBase->setGeometry(layout.Panel);
        scrBase->show();
    } catch (...) {
        endBuild();
        throw;
    }
    endBuild();
    Recalculate();
}

void TformFillForm::Recalculate()
{
    TEditorLists editors(MemoEdits, DateEdits, NumericEdits);
    ::Recalculate(CurrentFields, editors);
}

void TformFillForm::NumericEditExit(TNumericEdit *sender)
{
    const int field = TagOf(sender);
    if (CurrentFields.IsField(field))
        CurrentFields.Fields[field].NumberValue = sender->Value();
    Recalculate();
}

void TformFillForm::DateEditExit(TDateEdit *sender)
{
    const int field = sender->Tag();
    if (CurrentFields.IsField(field))
        ::DateEditExit(*sender, CurrentFields.Fields[field]);
    Recalculate();
}

void TformFillForm::MemoExit()
{
    Recalculate();
}
