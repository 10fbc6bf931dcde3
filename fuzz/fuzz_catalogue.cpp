// The catalogue reader: line splitting and the name/value lookups that fill
// the drop-down list.
#include "string_list.h"
#include "win1252.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeWin1252(bytes);
    if (EncodeWin1252(text) != bytes)
        __builtin_trap();

    TStringList list;
    list.SetText(text);
    for (int i = 0; i < list.Count(); ++i) {
        const int first = list.IndexOfName(list.Names(i));
        if (!list.Names(i).isEmpty() && (first < 0 || first > i))
            __builtin_trap();
        list.Values(list.Names(i));
    }
    return 0;
}
