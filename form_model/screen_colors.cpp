#include "forms_utils.h"

#include <QScreen>
#include <cmath>

double PowerOfTwo(int n)
{
    // A loop rather than recursion, so that no n can exhaust the stack; past
    // 2^1023 the value is infinite and stays so.
    double result = 1.0;
    for (int i = 0; i < n && !std::isinf(result); ++i)
        result *= 2.0;
    return result;
}

double ColorCountForDepth(int bitsPerPixel)
{
    const double count = PowerOfTwo(bitsPerPixel);
    if (count < 16.0) {
        // No system palette here: a display of so few bits shows the colours
        // its depth allows, which stays under 256; zero bits is a failed query.
        return bitsPerPixel <= 0 ? 0.0 : count;
    }
    return count;
}

double ScreenColorCount(const QScreen *screen)
{
    return ColorCountForDepth(screen ? screen->depth() : 0);
}
