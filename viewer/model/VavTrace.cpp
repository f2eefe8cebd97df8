#include "VavTrace.h"

#include "ByteIO.h"

void EncodeTrace(const uint16_t* s, uint8_t* out) {
    bool bCarry = false;
    int nCarry = 0;
    for (int i = 0; i < 3600; ++i) {
        int d = int(int16_t(s[i])) - int(int16_t(s[i + 1]));
        if (bCarry)
            d += nCarry;
        if (d > 127) {
            out[i] = uint8_t(127);
            nCarry = d - 127;
            bCarry = true;
        } else if (d < -128) {
            out[i] = uint8_t(int8_t(-128));
            nCarry = d + 128;
            bCarry = true;
        } else {
            out[i] = uint8_t(int8_t(d));
            bCarry = false;
        }
    }
    write_u16le(out + 3600, s[3600]);
}

void DecodeTrace(const uint8_t* in, uint16_t* s) {
    // The running sample stays in a register: read back from s, each step would wait for the
    // store before it (the bytes of in may alias s as far as the compiler knows).
    uint16_t v = read_u16le(in + 3600);
    s[3600] = v;
    for (int k = 3599; k >= 0; --k) {
        v = uint16_t(v + int8_t(in[k]));
        s[k] = v;
    }
}
