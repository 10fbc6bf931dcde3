#pragma once
// The forms name Windows fonts. Where those are missing, Liberation fonts with
// the same metrics stand in, so that widths on screen and paper match.

void InstallFontSubstitutes();
