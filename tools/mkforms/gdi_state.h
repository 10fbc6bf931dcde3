#pragma once
// What both metafile writers remember of the player's state, so that a
// select, text-alignment or text-colour record is written only on a change.

#include "canvas.h"

#include <uemf.h>

#include <cstdint>
#include <optional>

class GdiState
{
public:
    // The handles selected now; 0 before the first select.
    uint32_t pen = 0, brush = 0, font = 0;

    template <typename Write> void Select(uint32_t handle, uint32_t &current, Write write)
    {
        if (handle == current)
            return;
        write(handle);
        current = handle;
    }

    // Text is placed by its baseline; write gets the TA_ flags.
    template <typename Write> void TextAlign(Align align, Write write)
    {
        const int flags = U_TA_BASELINE
            | (align == Align::Left          ? U_TA_LEFT
                    : align == Align::Center ? U_TA_CENTER
                                             : U_TA_RIGHT);
        if (flags == m_textAlign)
            return;
        write(flags);
        m_textAlign = flags;
    }

    template <typename Write> void TextColor(Rgb color, Write write)
    {
        if (m_textColor && *m_textColor == color)
            return;
        write(color);
        m_textColor = color;
    }

private:
    int m_textAlign = -1;
    std::optional<Rgb> m_textColor;
};
