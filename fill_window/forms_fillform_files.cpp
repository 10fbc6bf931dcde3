// Saving and opening filled-in forms (.pvn): the two commands with their
// dialogs, and the window's editors as the form model's save and open
// sequences see them.
#include "forms_fillform.h"

#include "NumEdit.h"
#include "filled_form.h"
#include "forms_utils.h"
#include "message_box.h"

#include <QFileDialog>

namespace {

class TWindowEditors final : public TFilledFormEditors
{
public:
    explicit TWindowEditors(TformFillForm &window)
        : m_window(window)
    {
    }

    const TStringList &Catalogue() const override { return m_window.FormList; }
    // Setting the index by program does not run cFormChange.
    void SelectEntry(int index) override { m_window.cForm->setCurrentIndex(index); }
    void ChooseSelectedEntry() override { m_window.cFormChange(); }

    int EditorCount(TEditorGroup group) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return int(m_window.MemoEdits.size());
        case TEditorGroup::Date:
            return int(m_window.DateEdits.size());
        case TEditorGroup::Numeric:
            return int(m_window.NumericEdits.size());
        }
        return 0;
    }

    QString EditorText(TEditorGroup group, int i) const override
    {
        switch (group) {
        case TEditorGroup::Memo:
            return m_window.MemoEdits.at(i)->Text();
        case TEditorGroup::Date:
            return m_window.DateEdits.at(i)->Text();
        case TEditorGroup::Numeric:
            return m_window.NumericEdits.at(i)->text();
        }
        return QString();
    }

    void SetEditorText(TEditorGroup group, int i, const QString &text) override
    {
        if (group == TEditorGroup::Memo)
            m_window.MemoEdits.at(i)->SetText(text);
        else if (group == TEditorGroup::Date)
            m_window.DateEdits.at(i)->SetText(text);
    }

    void SetNumericValue(int i, double value) override { m_window.NumericEdits.at(i)->SetValue(value); }

    // The window's handlers themselves, not the editors' callbacks, which
    // report a failure in the error box instead of passing it on.
    void ExitEditor(TEditorGroup group, int i) override
    {
        switch (group) {
        case TEditorGroup::Memo:
            m_window.MemoExit();
            break;
        case TEditorGroup::Date:
            m_window.DateEditExit(m_window.DateEdits.at(i));
            break;
        case TEditorGroup::Numeric:
            m_window.NumericEditExit(m_window.NumericEdits.at(i));
            break;
        }
    }

    void Recalculate() override { m_window.Recalculate(); }

private:
    TformFillForm &m_window;
};

// The window's dialog of that name, made on first use and kept, so that it
// opens where it was last left. The full path of the chosen file, or empty
// when the user cancels.
QString ExecuteFileDialog(TformFillForm &window, const QString &name, QFileDialog::AcceptMode mode)
{
    auto *dialog = window.findChild<QFileDialog *>(name, Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new QFileDialog(&window);
        dialog->setObjectName(name);
        dialog->setNameFilter(QStringLiteral("Pravinta (*.pvn)"));
        dialog->setDefaultSuffix(QStringLiteral("pvn"));
        dialog->setAcceptMode(mode);
        // Saving asks before it replaces a file; opening takes only an existing one.
        dialog->setFileMode(
            mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

} // namespace

void TformFillForm::bSalvarClick()
{
    if (FormCode.IsEmpty()) {
        ShowMessageBox(
            QString::fromUtf8("Escolha um modelo de guia da lista ou abra uma guia preenchida antes de "
                              "tentar salvá-la"),
            MB_TASKMODAL | MB_ICONERROR);
        return;
    }
    // The focus stays where it is: an editor being edited gives its text as
    // it stands.
    const QString path = ExecuteFileDialog(*this, QStringLiteral("Save"), QFileDialog::AcceptSave);
    if (path.isEmpty())
        return;
    if (!SaveFilledForm(path))
        ShowMessageBox(QString::fromUtf8("Não foi possível abrir o arquivo"), MB_TASKMODAL | MB_ICONERROR);
}

void TformFillForm::bAbrirClick()
{
    const QString path = ExecuteFileDialog(*this, QStringLiteral("Open"), QFileDialog::AcceptOpen);
    if (!path.isEmpty())
        OpenFilledForm(path); // a failed open shows nothing
}

bool TformFillForm::SaveFilledForm(const QString &fileName)
{
    return SaveFilledFormFile(TWindowEditors(*this), fileName);
}

bool TformFillForm::OpenFilledForm(const QString &fileName)
{
    TWindowEditors editors(*this);
    return OpenFilledFormFile(editors, fileName);
}
