/*
 * Derives each default cylinder colour from bit patterns shifted by the cylinder index, and keeps
 * one process-wide default environment.
 */
#include "DocEnvironment.h"

COLORREF DefaultCylinderColor(int i) {
    int s = ((i % 8) + 8) % 8;
    int s3 = (((i + 3) % 8) + 8) % 8;
    int r = (7 << s) & 0xFF;
    int g = (255 >> s) & 0xFF;
    int b = (3 << s3) & 0xFF;
    return RGB(r, g, b);
}

CDocEnvironment& CDocEnvironment::Default() {
    static CDocEnvironment env;
    return env;
}
