#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window's outputs in tests/test_core.cpp's CalculatorTable, worked
# out again by mpmath at 30 digits (Debian's python3-mpmath): the pooled sd,
# Cohen's d, r and the two-sided significance of every row, formatted as the
# window formats them, beside the table's text and whether they agree; the
# record's sd, d and significance within the table's own tolerance.
#
# The power is the exception: the window computes it by its own approximation
# (the t distribution shifted by the statistic, with the tabulated or searched
# critical t), so its digits may differ from the exact power, a noncentral t
# with the statistic as noncentrality (under Gauss the normal power at the
# exact 0.975 quantile). The difference is printed, not counted as a mismatch.
#
# The rows are read from tests/test_core.cpp itself, so that the script cannot
# drift from the table; only the inputs are taken from it, and the formulas
# below are those of core/calculator.cpp, evaluated exactly.
#
# Run: /usr/bin/python3 tests/data/calculator_values.py [path/to/test_core.cpp]
# Exit status 1 when any value other than a power disagrees.
import re
import sys
from decimal import Decimal, ROUND_HALF_EVEN, localcontext
from pathlib import Path

from mpmath import mp, mpf, betainc, ncdf, erfinv, sqrt, exp, log, loggamma, quad, inf

mp.dps = 30

# ------------------------------------------------------------ reading the table


def tokens(text):
    """C++ initialiser text as strings, brackets, commas and other runs."""
    pattern = re.compile(r'"(?:[^"\\]|\\.)*"|//[^\n]*|[{}(),]|[^\s{}(),"]+(?:\s+[^\s{}(),"/]+)*')
    for match in pattern.finditer(text):
        token = match.group(0)
        if not token.startswith("//"):
            yield token


def parse(token_list, pos):
    """One braced list from token_list[pos] == '{': a list of items, each a
    list of the tokens and nested lists between two commas."""
    assert token_list[pos] == "{"
    items, current, pos = [], [], pos + 1
    while True:
        token = token_list[pos]
        if token == "{":
            nested, pos = parse(token_list, pos)
            current.append(nested)
            continue
        if token == "}":
            if current:
                items.append(current)
            return items, pos + 1
        if token == "(":
            # A call such as FromT(...): kept whole as text.
            depth, start = 0, pos
            while True:
                depth += {"(": 1, ")": -1}.get(token_list[pos], 0)
                pos += 1
                if depth == 0:
                    break
            current.append("(" + " ".join(token_list[start + 1 : pos - 1]) + ")")
            continue
        if token == ",":
            items.append(current)
            current = []
        else:
            current.append(token)
        pos += 1


def designated(items):
    """{.a = x, .b = y} as a dict of the texts."""
    fields = {}
    for item in items:
        assert all(isinstance(token, str) for token in item), item
        name, value = re.fullmatch(r"\.(\w+)\s*=\s*(.+)", " ".join(item), re.S).groups()
        fields[name] = text(value.strip())
    return fields


def text(token):
    return token[1:-1] if token.startswith('"') else token


def read_table(source):
    """Every row of the CalculatorTable tests that run through Run({...})."""
    rows = []
    for match in re.finditer(r"TEST_P\(CalculatorTable, (\w+)\)\s*\{(.*?)\n\}", source, re.S):
        group, body = match.groups()
        run = body.find("Run({")
        if run < 0:
            continue
        token_list = list(tokens(body[run + len("Run(") :]))
        cases, _ = parse(token_list, 0)
        for (case,) in cases:
            name = text(case[0][0])
            inputs = designated(case[1][0])
            writes = {}
            for write in case[2][0]:
                edit, value = write[0]
                writes[edit[0]] = text(value[0])
            error = text(case[3][0])
            record = case[4][0]
            if isinstance(record, list):
                record = designated(record)
            else:  # FromT(nA, nB, df, d, signif)
                args = case[4][1].strip("()")
                parts = [part.strip() for part in split_args(args)]
                record = dict(zip(("nA", "nB", "df", "Cd", "signif"), parts))
            rows.append((group, name, inputs, writes, error, record))
    return rows


def split_args(args):
    depth, start, out = 0, 0, []
    for i, c in enumerate(args):
        depth += {"(": 1, ")": -1}.get(c, 0)
        if c == "," and depth == 0:
            out.append(args[start:i])
            start = i + 1
    out.append(args[start:])
    return out


def cpp_number(expression):
    """A table's expected number: a literal or a small C++ expression."""
    if expression == "kNaN":
        return None
    python = expression.replace("std::sqrt", "sqrt")
    assert re.fullmatch(r"(?:[-+*/().\deE\s]|sqrt)+", python), expression
    # C++ divides two integer literals as integers, Python does not.
    assert not re.search(r"(?<![.\d])\d+\s*/\s*\d+(?![.\deE])", python), expression
    return eval(python, {"sqrt": sqrt, "__builtins__": {}}, {})  # noqa: S307 - the table's own text


# ----------------------------------------------------------- the distributions


def t_cdf(t, df):
    t, df = mpf(t), mpf(df)
    tail = betainc(df / 2, mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return 1 - tail if t > 0 else tail


def two_sided_t(t, df):
    return 2 * t_cdf(-abs(t), df)


def two_sided_normal(z):
    return 2 * ncdf(-abs(z))


def t_quantile(p, df):
    return mp.findroot(lambda t: t_cdf(t, df) - p, sqrt(2) * erfinv(2 * mpf(p) - 1))


def noncentral_t_power(df, ncp):
    """P(|T| > t quantile 0.975) for T noncentral t: T = (Z + ncp) / S with
    S = sqrt(V / df), V chi-square; integrated over the density of S."""
    df, ncp = mpf(df), mpf(ncp)
    critical = t_quantile(mpf("0.975"), df)
    half = df / 2

    def density(s):
        if s <= 0:
            return mpf(0)
        v = df * s * s
        return exp((half - 1) * log(v) - v / 2 - half * log(2) - loggamma(half)) * 2 * df * s

    def beyond(s):
        return 1 - ncdf(critical * s - ncp) + ncdf(-critical * s - ncp)

    spread = 1 / sqrt(2 * df)
    points = [mpf(0)]
    for k in (-40, -8, -2, 0, 2, 8, 40):
        point = 1 + k * spread
        if point > points[-1]:
            points.append(point)
    points.append(inf)
    return quad(lambda s: density(s) * beyond(s), points)


def normal_power(shift):
    critical = sqrt(2) * erfinv(2 * mpf("0.975") - 1)
    shift = mpf(shift)
    return 1 - ncdf(critical - shift) + 1 - ncdf(critical + shift)


# ------------------------------------------------------------- the calculator


def fixed(value, width, decimals):
    """As the window writes a number: rounded, right-aligned in width."""
    digits = Decimal(mp.nstr(value, mp.dps, min_fixed=-inf, max_fixed=inf))
    with localcontext() as context:
        context.prec = 400  # room for every digit of a value as large as 1e308
        rounded = digits.quantize(Decimal(1).scaleb(-decimals), rounding=ROUND_HALF_EVEN)
    return f"{rounded:f}".rjust(width)


def near_a_tie(value, decimals):
    """Within a millionth of a unit of the last decimal from a half: the
    double the program holds could round the other way."""
    scaled = abs(mpf(value)) * mpf(10) ** decimals
    return abs(scaled - mp.floor(scaled) - mpf("0.5")) < mpf("1e-6")


def calculate(inputs):
    """The outputs of a computation, in the window's order, with the exact
    values; stops at the first one that cannot be formed (the table's fault
    rows), keeping those before it; the power is left as a function, worked
    out only where the row shows it. Also gives the record's sd, d, signif."""
    out, record = {}, {}
    student = inputs.get("principle") != "kGauss"
    try:
        if inputs.get("page") == "kT":
            t = mpf(inputs["t"])
            if inputs.get("tGroups") == "kOneGroup":
                df = int(inputs["df"])
                d = t / sqrt(df + 1)
            elif inputs.get("tSameSize") == "true":
                df = int(inputs["df"])
                d = 2 * t / sqrt(df + 2)
            else:
                n1, n2 = int(inputs["n1"]), int(inputs["n2"])
                df = n1 + n2 - 2
                d = sqrt(mpf(1) / n1 + mpf(1) / n2) * t
            record["Cd"] = d
            out["Edit8"] = ("d", d)
            out["Edit10"] = ("r", t / sqrt(t * t + df))
            out["Edit9"] = ("power", lambda: noncentral_t_power(df, t))
            p = two_sided_t(t, df)
            record["signif"] = p
            out["Edit15"] = ("p", p)
            return out, record

        mode = inputs.get("mode", "sd")
        same_size = inputs.get("sameSize") == "true"
        m_a, a, b = mpf(inputs["mA"]), mpf(inputs["dispA"]), mpf(inputs["dispB"])
        if b > 0:  # two groups
            m_b = mpf(inputs["mB"])
            n_a, n_b = (2, 2) if same_size else (int(inputs["nA"]), int(inputs["nB"]))
            df = n_a + n_b - 2
            if mode == "kVar":
                sd = sqrt(((n_a - 1) * a + (n_b - 1) * b) / df)
                se = sqrt(a / n_a + b / n_b)
            elif mode == "kSe":
                sd = sqrt(((n_a - 1) * n_a * a * a + (n_b - 1) * n_b * b * b) / df)
                se = sqrt(a * a + b * b)
            else:
                sd = sqrt(((n_a - 1) * a * a + (n_b - 1) * b * b) / df)
                se = sqrt(a * a / n_a + b * b / n_b)
            record["sd"] = sd
            out["Edit7"] = ("sd", sd)
            d = (m_a - m_b) / sd
            record["Cd"] = d
            out["Edit8"] = ("d", d)
            t = d / sqrt(mpf(1) / n_a + mpf(1) / n_b)
            z = (m_a - m_b) / se
            if student and not same_size:
                out["Edit10"] = ("r", t / sqrt(t * t + n_a + n_b - 2))
            else:
                out["Edit10"] = ("r", d / sqrt(d * d + 4))
            p = two_sided_t(t, df) if student else two_sided_normal(z)
            record["signif"] = p
            out["Edit15"] = ("p", p)
            if not same_size:
                power = (lambda: noncentral_t_power(df, t)) if student else (lambda: normal_power(z))
                out["Edit9"] = ("power", power)
            return out, record

        # One group: group B's dispersion of 0.
        n_a = 2 if same_size else int(inputs["nA"])
        sd = {"kVar": lambda: sqrt(a), "kSe": lambda: sqrt(n_a) * a}.get(mode, lambda: a)()
        record["sd"] = sd
        out["Edit7"] = ("sd", sd)
        d = m_a / sd
        record["Cd"] = d
        out["Edit8"] = ("d", d)
        df = n_a - 1
        if df < 1:
            for edit in ("Edit9", "Edit10", "Edit15"):
                out[edit] = ("empty", None)
            record["signif"] = None
            return out, record
        u = sqrt(n_a) * d
        p = two_sided_t(u, df) if student else two_sided_normal(u)
        record["signif"] = p
        out["Edit9"] = ("power", (lambda: noncentral_t_power(df, u)) if student else (lambda: normal_power(u)))
        if student and not same_size:
            out["Edit10"] = ("r", u / sqrt(u * u + n_a - 1))
        else:
            out["Edit10"] = ("r", d / sqrt(d * d + 4))
        out["Edit15"] = ("p", p)
        return out, record
    except ZeroDivisionError:
        return out, record


FORMATS = {"Edit7": (10, 3), "Edit8": (10, 3), "Edit10": (8, 5), "Edit15": (7, 5), "Edit9": (7, 5)}


def main():
    path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "test_core.cpp"
    rows = read_table(path.read_text())
    mismatches, powers = [], []
    group_seen = None
    for group, name, inputs, writes, error, expected_record in rows:
        if group != group_seen:
            print(f"\n=== {group}")
            group_seen = group
        print(f"\n{name}")
        if error and not writes:
            print(f"  error case: {error}, no output")
            continue
        out, record = calculate(inputs)
        if error:
            print(f"  error case: {error}; outputs written before it:")
        for edit, shown in writes.items():
            kind, value = out.get(edit, ("missing", None))
            if callable(value):  # the power: worked out only where it is shown
                value = value()
            if kind == "empty" or value is None:
                independent = ""
            else:
                independent = fixed(value, *FORMATS[edit])
            label = f"  {edit:6s} {kind:5s} table [{shown}]  mpmath [{independent}]"
            if shown == "kAny":
                print(f"{label}  (not pinned in the table)")
            elif kind == "power":
                difference = Decimal(shown) - Decimal(independent)
                print(f"{label}  exact {mp.nstr(value, 8)}, difference {difference:+f}")
                powers.append((name, shown, independent))
            elif shown == independent:
                tie = "  (near a rounding tie)" if value is not None and near_a_tie(value, FORMATS[edit][1]) else ""
                print(f"{label}  agree{tie}")
            else:
                print(f"{label}  DISAGREE")
                mismatches.append((name, edit, shown, independent))
        if error:
            continue
        for field in ("sd", "Cd", "signif"):
            if field not in expected_record or field not in record:
                continue
            table = cpp_number(expected_record[field])
            exact = record[field]
            if table is None or exact is None:
                same = table is None and exact is None
                shown = "NaN (no test)" if exact is None else mp.nstr(exact, 10)
                print(f"  record {field:6s} table {expected_record[field]}  mpmath {shown}  {'agree' if same else 'DISAGREE'}")
            else:
                tolerance = mpf("1e-5") * max(1, abs(table))
                same = abs(exact - table) <= tolerance
                print(f"  record {field:6s} table {expected_record[field]}  mpmath {mp.nstr(exact, 10)}  {'agree' if same else 'DISAGREE'}")
            if not same:
                mismatches.append((name, "record " + field, expected_record[field], mp.nstr(exact, 10) if exact is not None else "NaN"))

    print(f"\n{len(rows)} rows read; powers beside their exact values: {len(powers)}")
    if mismatches:
        print("Disagreements:")
        for mismatch in mismatches:
            print("  " + " | ".join(mismatch))
        return 1
    print("Every pinned sd, d, r and significance agrees.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
