#pragma once
// Windows paper codes (a printer settings block's dmPaperSize) as Qt page sizes.

#include <QPageSize>
#include <optional>

class QPrinter;

// The page size of a paper code; none for a code the table does not know.
std::optional<QPageSize::PageSizeId> PageSizeForPaperCode(qint16 paperCode);

// Sets the printer's paper to that of the code (9 is A4); an unknown code
// leaves the printer's paper as it is.
void SetPrinterPaperSize(QPrinter &printer, qint16 paperCode);
