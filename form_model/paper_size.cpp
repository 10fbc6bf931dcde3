/*
 * Finds a paper code by scanning a small fixed table and passes a match on to the printer.
 */
#include "paper_size.h"

#include <QPrinter>
#include <array>
#include <utility>

std::optional<QPageSize::PageSizeId> PageSizeForPaperCode(qint16 paperCode)
{
    // The row count is part of the type: a new row needs it raised, while a count above the rows
    // adds a zero-filled entry that would match code 0.
    static constexpr std::array<std::pair<qint16, QPageSize::PageSizeId>, 8> table = { {
        { 1, QPageSize::Letter },
        { 5, QPageSize::Legal },
        { 7, QPageSize::ExecutiveStandard },
        { 8, QPageSize::A3 },
        { 9, QPageSize::A4 },
        { 11, QPageSize::A5 },
        { 12, QPageSize::JisB4 },
        { 13, QPageSize::JisB5 },
    } };
    for (const auto &[code, id] : table) {
        if (code == paperCode)
            return id;
    }
    return std::nullopt;
}

void SetPrinterPaperSize(QPrinter &printer, qint16 paperCode)
{
    if (const auto id = PageSizeForPaperCode(paperCode))
        printer.setPageSize(QPageSize(*id));
}
