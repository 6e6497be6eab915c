#!/usr/bin/env python3
"""Expected results of the employee computation, from exact rational arithmetic.

Every operation is rounded as the 80-bit extended real rounds it (64-bit significand, to
nearest, ties to even) and every stored figure as the 6-byte real (40-bit significand), in the
order the computation runs. Prints the input and result images that computation_test.cpp holds;
rerun it after changing the cases there.
"""
from fractions import Fraction as F


def round_sig(x, bits):
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if F(2) ** e > x:
        e -= 1
    scale = F(2) ** (bits - 1 - e)
    m = x * scale
    q, r = divmod(m.numerator, m.denominator)
    if 2 * r > m.denominator or (2 * r == m.denominator and q % 2 == 1):
        q += 1
    return sign * F(q) / scale


def ext(x):
    return round_sig(x, 64)


def r6(x):
    return round_sig(x, 40)


def image(x):
    x = r6(x)
    if x == 0:
        return "00 00 00 00 00 00"
    sign = 0x80 if x < 0 else 0
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    if F(2) ** e > x:
        e -= 1
    frac = x / F(2) ** e - 1
    m = int(frac * 2 ** 39)
    b = [e + 129] + [(m >> (8 * i)) & 0xFF for i in range(5)]
    b[5] |= sign
    return " ".join("%02X" % v for v in b)


def compute(c):
    rs, rn, day = c["rateStart"], c["rateNew"], c["day"]
    if day < 10:
        s = ext(ext(rs * day) + ext(rn * (10 - day)))
    else:
        s = ext(rs * 10)
    S = r6(s)
    out = {"salary": S}
    out["headcountShare"] = r6(ext(F(c["cal"]) / c["td"])) if c["td"] else F(0)
    piece, time = (S, F(0)) if c["kind"] == 1 else (F(0), S)
    out["payPiece"], out["payTime"] = piece, time
    out["payClass"] = r6(ext(S * ext(c["aClass"] + c["aIrr"])))
    out["payOther1"] = r6(ext(S * ext(ext(c["aRad"] + c["aHard"]) + c["aFore"])))
    out["payDistrict"] = r6(ext(S * ext(F(13, 100))))
    rate = r6(ext(F(33, 100))) if c["field"] else F(0)
    if c["pens"]:
        rate = r6(ext(rate + F(1, 4)))
    out["payOther2"] = r6(ext(ext(S * rate) + c["personal"]))
    total = F(0)
    for v in (piece, time, F(0), out["payClass"], out["payOther1"], c["high"], out["payDistrict"],
              out["payOther2"], F(0), F(0), F(0)):
        total = ext(total + v)
    out["totalAccrued"] = r6(total)
    out["balanceEnd"] = r6(ext(ext(c["balance"] + out["totalAccrued"]) - 0))
    return out


def money(text):
    return r6(ext(F(text)))


CASES = [
    dict(kind=0, rateStart=money("123.45"), rateNew=money("130.1"), day=3, cal=22, td=7,
         aClass=money("0.1"), aIrr=money("0.15"), aRad=money("0.05"), aHard=money("0.2"),
         aFore=money("0.07"), field=1, pens=1, personal=money("12.34"), balance=money("100.5"),
         high=money("7.77")),
    dict(kind=1, rateStart=money("87.33"), rateNew=money("0"), day=10, cal=31, td=3,
         aClass=money("0.333"), aIrr=money("0"), aRad=money("0.013"), aHard=money("0.0"),
         aFore=money("0.125"), field=1, pens=0, personal=money("0"), balance=money("-45.67"),
         high=money("0")),
    dict(kind=0, rateStart=money("0.01"), rateNew=money("99999.99"), day=0, cal=0, td=0,
         aClass=money("0.07"), aIrr=money("0.03"), aRad=money("0"), aHard=money("0"),
         aFore=money("0"), field=0, pens=1, personal=money("1.005"), balance=money("0"),
         high=money("0.01")),
    dict(kind=7, rateStart=money("1234.567"), rateNew=money("1.1"), day=9, cal=1, td=3,
         aClass=money("0"), aIrr=money("0"), aRad=money("0.1"), aHard=money("0.1"),
         aFore=money("0.1"), field=0, pens=0, personal=money("333.33"), balance=money("0.1"),
         high=money("2.675")),
]

if __name__ == "__main__":
    for c in CASES:
        print("input", {k: image(v) if isinstance(v, F) else v for k, v in c.items()})
        for k, v in compute(c).items():
            print("  %-15s %s  (%s)" % (k, image(v), float(v)))
    print("field-work rate", image(r6(ext(F(33, 100)))), float(r6(ext(F(33, 100)))))
    print("field-work rate, one rounding", image(r6(F(33, 100))))
