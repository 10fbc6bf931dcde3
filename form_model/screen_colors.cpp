#include "forms_utils.h"

#include <QScreen>

double PowerOfTwo(int n)
{
    return n <= 0 ? 1.0 : 2.0 * PowerOfTwo(n - 1);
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
