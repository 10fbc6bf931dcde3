// The print command: the entry in progress committed, A4 portrait set on the
// application's printer, the print dialog, then the form printed.
#include "forms_fillform.h"

#include "message_box.h"
#include "paper_size.h"
#include "print_device.h"
#include "print_form.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

constexpr qint16 PaperA4 = 9; // the Windows paper code

} // namespace

void TformFillForm::bImprimirClick()
{
    if (FormCode.IsEmpty()) {
        ShowMessageBox(QString::fromUtf8("Escolha um modelo de guia da lista ou abra uma guia preenchida "
                                         "antes de imprimir"),
            MB_TASKMODAL | MB_ICONERROR);
        return;
    }
    // The editor that loses the focus stores what is being typed and
    // recalculates, so the printout holds it.
    cForm->setFocus(Qt::OtherFocusReason);
    SetPaperSize(PaperA4);
    QPrinter &printer = AppPrinter();
    printer.setPageOrientation(QPageLayout::Portrait);
    // Set before the dialog, so the dialog shows them and the user may change them.
    if (!ExecutePrintDialog(printer))
        return;
    TQPrinterDevice device(printer);
    PrintCurrentForm(device);
}

bool TformFillForm::ShowPrintDialog(QPrinter &printer)
{
    QPrintDialog dialog(&printer, this);
    // Each side is a job of one page: a page range would only leave a side out.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

// Only the paper changes: the printer chosen and its other settings stay.
void TformFillForm::SetPaperSize(qint16 paperCode)
{
    SetPrinterPaperSize(AppPrinter(), paperCode);
}
