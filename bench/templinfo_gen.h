// TemplinfoGen: writes realistic template-information text, deterministic
// from a seed.
//
// The text follows the template-information format as the compilers write
// it: a version line, then template blocks of HARL and VHDL-AMS templates
// with number, real, integer, string, time and the other scalar parameters
// (ranges, array parts, defaults of every value kind), enumeration,
// structure and union definitions with parameters that refer to them,
// argdef parameters, pins, states and the other connection points, library
// and use clauses, netlists, and now and then a comment line, a skipped
// unitdefn or state_enumdefn line and a quoted name.  Every block is
// readable by the reader: local indices are defined once per block before
// they are used, every structure and union has at least one field, scalar
// values end their line, and template names are unique within one
// generator (apart from the root template "<ROOT>", at most one per file).
//
// The same seed gives the same text on every platform: the generator uses
// its own random number source and no standard distribution.
#ifndef NUV_BENCH_TEMPLINFO_GEN_H
#define NUV_BENCH_TEMPLINFO_GEN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TemplinfoGen {
  public:
    // `crlf` writes carriage-return/line-feed line ends.
    explicit TemplinfoGen(uint64_t seed, bool crlf = false) : state_(seed), crlf_(crlf) {}

    // Appends a whole file: the version line, then template blocks until at
    // least `targetBytes` characters have been appended, carriage returns
    // not counted (so the same seed gives the same blocks with either line
    // end), and at least one block.  With `withRoot` the first block is the root template
    // "<ROOT>".  Returns the number of blocks written.
    size_t appendFile(std::string& out, size_t targetBytes, bool withRoot) {
        const size_t start = out.size();
        const size_t returnsBefore = returns_;
        line(out, "format_version 3");
        size_t blocks = 0;
        do {
            if (chance(2)) line(out, std::string("% ") + pick(kComments));
            // Files made by concatenation carry further version lines.
            if (blocks > 0 && chance(1)) line(out, "format_version 3");
            appendTemplate(out, withRoot && blocks == 0);
            ++blocks;
        } while (out.size() - start - (returns_ - returnsBefore) < targetBytes);
        return blocks;
    }

    // Appends one template block; `root` names it "<ROOT>".
    void appendTemplate(std::string& out, bool root) {
        nextLocal_ = 1;
        enums_.clear();
        strucs_.clear();
        unions_.clear();
        const bool vhdl = chance(30);
        const std::string base = pick(kTemplWords);
        std::string name = root ? "<ROOT>" : base + "_" + std::to_string(templCount_);
        ++templCount_;
        line(out, "template " + name);
        if (vhdl) {
            line(out, "language vhdlams");
            appendClauses(out, "library", 1 + below(3), kLibraries);
            appendClauses(out, "use", 1 + below(4), kUses);
        } else if (chance(50)) {
            line(out, "language harl");
        }
        appendParamList(out, vhdl, 1 + below(10));                  // arguments
        appendParamList(out, vhdl, chance(25) ? 1 + below(3) : 0);  // externals
        appendConnPoints(out, vhdl, 1 + below(8));
        appendParamList(out, vhdl, chance(60) ? 1 + below(6) : 0);  // locals
        appendNetlist(out, chance(70) ? 1 + below(12) : 0);
        // Later argdef parameters refer to the arguments of earlier templates.
        if (!root) argdefTargets_[argdefNext_++ % kArgdefTargets] = name;
    }

    size_t templatesWritten() const { return templCount_; }

  private:
    static const int kArgdefTargets = 16;

    // ---- random source (splitmix64) ----
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, n).
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // True with `percent` per cent.
    bool chance(int percent) { return below(100) < percent; }
    template <size_t N>
    const char* pick(const char* const (&words)[N]) {
        return words[below(static_cast<int>(N))];
    }

    void line(std::string& out, const std::string& text) {
        out += text;
        if (crlf_) {
            out += '\r';
            ++returns_;
        }
        out += '\n';
    }
    void line(std::string& out, const char* text) { line(out, std::string(text)); }

    // ---- pieces ----
    std::string count(int n) { return "(" + std::to_string(n) + ")"; }

    std::string paramName(int i) {
        if (chance(1))
            return std::string("@\"") + pick(kParamWords) + " " + pick(kParamWords) + "\"";
        std::string name = pick(kParamWords);
        if (chance(40)) name += std::to_string(i);
        return name;
    }

    std::string numberText() {
        switch (below(5)) {
            case 0:
                return std::to_string(below(1000));
            case 1:
                return std::to_string(1 + below(9)) + "e-" + std::to_string(1 + below(12));
            case 2:
                return "-" + std::to_string(below(50)) + "." + std::to_string(below(100));
            case 3:
                return std::to_string(below(100)) + "." + std::to_string(below(1000)) + "e" +
                       std::to_string(below(9));
            default:
                return std::to_string(1 + below(99)) + pick(kSuffixes);
        }
    }

    // An expression that the compiler could not evaluate.
    std::string expressionText() {
        return std::string(pick(kParamWords)) + " * " + std::to_string(1 + below(10)) +
               (chance(30) ? std::string(" + ") + pick(kParamWords) : std::string());
    }

    // The two words of a real range, low then high: no white space in them.
    std::string rangeWords() {
        switch (below(3)) {
            case 0:
                return std::to_string(below(10)) + " " + std::to_string(10 + below(90));
            case 1:
                return "-" + std::to_string(1 + below(9)) + "." + std::to_string(below(10)) + " " +
                       std::to_string(1 + below(9)) + "." + std::to_string(below(10));
            default:
                return std::to_string(1 + below(9)) + "e-" + std::to_string(1 + below(6)) + " " +
                       std::to_string(1 + below(9)) + "e" + std::to_string(below(6));
        }
    }

    // A value of the given kind; scalar values end their line.
    void appendScalarValue(std::string& out, const std::string& prefix, char marker,
                           const std::string& text) {
        line(out, prefix + marker + " " + text);
    }

    // An array part: "[ (d) lo hi ... [type] ]".
    std::string arrayPart(bool vhdl) {
        const int dims = chance(85) ? 1 : 2;
        std::string text = "[ " + count(dims);
        for (int d = 0; d < dims; ++d) {
            const int low = chance(70) ? 0 : 1;
            text += " " + std::to_string(low);
            text += chance(10) ? std::string(" *") : " " + std::to_string(low + 1 + below(15));
        }
        if (vhdl && chance(50)) text += std::string(" ") + pick(kArrayTypes);
        return text + " ]";
    }

    // Appends the default of a declaration whose first line is `head`.
    enum Kind { NUMBER, REAL, INTEGER, STRING, TIME, ENUM, STRUC, UNION, OTHER_ENUMLIKE, ARGDEF };
    void appendDefault(std::string& out, const std::string& head, Kind kind, int enumIndex,
                       int strucIndex) {
        switch (kind) {
            case NUMBER:
                if (chance(10)) {
                    appendScalarValue(out, head + " = ", '*', expressionText());
                } else {
                    appendScalarValue(out, head + " = ", '#', numberText());
                }
                break;
            case REAL:
                appendScalarValue(out, head + " = ", '!', numberText());
                break;
            case INTEGER:
                appendScalarValue(out, head + " = ", '#', std::to_string(below(100)));
                break;
            case STRING:
                line(out, head + " = \"" + pick(kStrings) + "\"");
                break;
            case TIME:
                appendScalarValue(out, head + " = ", '&',
                                  std::to_string(1 + below(100)) + " " + pick(kTimeUnits));
                break;
            case ENUM:
                appendScalarValue(out, head + " = ", '?', enumLiteral(enumIndex));
                break;
            case OTHER_ENUMLIKE:
                appendScalarValue(out, head + " = ", '?', pick(kBooleans));
                break;
            case STRUC:
                appendComposite(out, head + " = ", strucIndex);
                break;
            case UNION:
            case ARGDEF:
                appendScalarValue(out, head + " = ", '*', expressionText());
                break;
        }
    }

    std::string enumLiteral(int enumIndex) {
        const EnumInfo& e = enums_[static_cast<size_t>(enumIndex)];
        return e.literals[below(e.count)];
    }

    // A composite default: "{ (n)" then named elements, then "}".
    void appendComposite(std::string& out, const std::string& prefix, int strucIndex) {
        const StrucInfo& s = strucs_[static_cast<size_t>(strucIndex)];
        line(out, prefix + "{ " + count(s.fields));
        for (int i = 0; i < s.fields; ++i) {
            const std::string element = chance(80) ? "=" + s.names[i] + " " : "";
            line(out, element + "# " + numberText());
        }
        line(out, "}");
    }

    // An array default of n scalar values.
    void appendArrayValue(std::string& out, const std::string& prefix, char marker, int n) {
        line(out, prefix + "[ " + count(n));
        for (int i = 0; i < n; ++i) line(out, std::string(1, marker) + " " + numberText());
        line(out, "]");
    }

    // ---- type definitions ----
    struct EnumInfo {
        int local;
        int count;
        std::string literals[6];
    };
    struct StrucInfo {
        int local;
        int fields;
        std::string names[4];
    };

    void appendEnumDefn(std::string& out) {
        EnumInfo e;
        e.local = nextLocal_++;
        e.count = 2 + below(5);
        const int set = below(4);
        std::string text = "enumdefn " + std::to_string(e.local) + " { " + count(e.count);
        for (int i = 0; i < e.count; ++i) {
            e.literals[i] = std::string(kEnumSets[set][i]);
            text += " " + e.literals[i];
        }
        line(out, text + " }");
        enums_.push_back(e);
    }

    // A structure (or union) body of number, real and enum fields.
    void appendCompositeDefn(std::string& out, bool isUnion) {
        StrucInfo s;
        s.local = nextLocal_++;
        s.fields = 1 + below(4);
        const char* keyword =
            isUnion ? "uniondefn " : (chance(20) ? "waveformdefn " : "strucdefn ");
        line(out, keyword + std::to_string(s.local) + " {");
        line(out, count(s.fields));
        for (int i = 0; i < s.fields; ++i) {
            s.names[i] = std::string(pick(kFieldWords)) + std::to_string(i);
            if (!enums_.empty() && chance(25)) {
                line(out, "enum ref " + std::to_string(enums_.back().local) + " " + s.names[i]);
            } else {
                line(out, std::string(chance(50) ? "number " : "real ") + s.names[i]);
            }
        }
        line(out, "}");
        (isUnion ? unions_ : strucs_).push_back(s);
    }

    // ---- parameter lists ----
    void appendParamList(std::string& out, bool vhdl, int n) {
        line(out, count(n));
        if (n == 0) return;
        if (chance(5)) line(out, std::string("% ") + pick(kComments));
        for (int i = 0; i < n; ++i) {
            if (chance(8)) appendEnumDefn(out);
            if (chance(4)) appendCompositeDefn(out, false);
            if (chance(1)) appendCompositeDefn(out, true);
            if (chance(2)) {
                line(out, std::string("unitdefn ") + pick(kUnits) + " " + pick(kParamWords));
            }
            appendDecl(out, vhdl, i);
        }
    }

    void appendDecl(std::string& out, bool vhdl, int i) {
        const std::string name = paramName(i);
        const int roll = below(100);
        std::string head;
        Kind kind = NUMBER;
        int enumIndex = -1;
        int strucIndex = -1;
        if (!enums_.empty() && roll < 10) {
            enumIndex = below(static_cast<int>(enums_.size()));
            head = "enum ref " + std::to_string(enums_[static_cast<size_t>(enumIndex)].local) +
                   " " + name;
            kind = ENUM;
        } else if (!strucs_.empty() && roll < 15) {
            strucIndex = below(static_cast<int>(strucs_.size()));
            head = std::string(chance(30) ? "waveform ref " : "struc ref ") +
                   std::to_string(strucs_[static_cast<size_t>(strucIndex)].local) + " " + name;
            kind = STRUC;
        } else if (!unions_.empty() && roll < 17) {
            head = "union ref " + std::to_string(unions_[0].local) + " " + name;
            kind = UNION;
        } else if (roll < 19 && argdefNext_ > 0) {
            const std::string& target =
                argdefTargets_[below(argdefNext_ < kArgdefTargets ? argdefNext_ : kArgdefTargets)];
            head = "argdef " + target + ":." + pick(kParamWords) + " " + name;
            kind = ARGDEF;
        } else if (vhdl) {
            const int v = below(12);
            if (v < 3) {
                head =
                    (chance(50) ? "real { " + rangeWords() + " } " : std::string("real ")) + name;
                kind = REAL;
            } else if (v < 5) {
                head = (chance(50) ? "integer { " + std::to_string(below(10)) + " " +
                                         std::to_string(10 + below(100)) + " } "
                                   : std::string("integer ")) +
                       name;
                kind = INTEGER;
            } else if (v < 6) {
                head = "time " + name;
                kind = TIME;
            } else if (v < 7) {
                head = "string " + name;
                kind = STRING;
            } else {
                static const char* const kOthers[] = {"boolean",        "bit",
                                                      "character",      "severity_level",
                                                      "file_open_kind", "file_open_status"};
                head = std::string(pick(kOthers)) + " " + name;
                kind = OTHER_ENUMLIKE;
            }
        } else {
            const int h = below(10);
            if (h < 5) {
                head = "number " + name;
                kind = NUMBER;
            } else if (h < 7) {
                head =
                    (chance(40) ? "real { " + rangeWords() + " } " : std::string("real ")) + name;
                kind = REAL;
            } else if (h < 8) {
                head = (chance(50) ? "integer {" + std::to_string(below(10)) + " " +
                                         std::to_string(10 + below(100)) + "} "
                                   : std::string("integer ")) +
                       name;
                kind = INTEGER;
            } else {
                head = "string " + name;
                kind = STRING;
            }
        }
        const bool isArray = kind != STRUC && kind != UNION && chance(8);
        if (isArray) {
            head += " " + arrayPart(vhdl);
            if (chance(50) && kind != STRING && kind != ENUM && kind != OTHER_ENUMLIKE) {
                const char marker = kind == REAL ? '!' : (kind == TIME ? '&' : '#');
                appendArrayValue(out, head + " = ", marker, 1 + below(4));
            } else {
                line(out, head);
            }
            return;
        }
        if (chance(kind == STRUC ? 50 : 70)) {
            appendDefault(out, head, kind, enumIndex, strucIndex);
        } else {
            line(out, head);
        }
    }

    // ---- connection points ----
    void appendConnPoints(std::string& out, bool vhdl, int n) {
        line(out, count(n));
        for (int i = 0; i < n; ++i) {
            if (chance(3)) line(out, std::string("unitdefn ") + pick(kUnits) + " 1");
            if (vhdl && chance(3)) line(out, "state_enumdefn 1 { (2) low high }");
            const int roll = below(100);
            const std::string name = std::string(pick(kPinWords)) + std::to_string(i);
            std::string text;
            if (roll < 65) {
                const int nature = below(4);
                text = std::string("pin ") + kNatures[nature][0];
                if (chance(5)) text += " { 0 " + std::to_string(1 + below(12)) + " }";
                text += std::string(" ") + kNatures[nature][1] + " " + kNatures[nature][2];
            } else if (roll < 80) {
                static const char* const kDirections[] = {"input", "output", "inout", "none"};
                text = std::string(chance(80) ? "state " : "state_enum ") + pick(kUnits) + " " +
                       pick(kDirections);
            } else if (roll < 88) {
                text = std::string("var ") + pick(kUnits);
            } else if (roll < 94) {
                text = std::string("ref ") + pick(kUnits);
            } else {
                text = std::string("val ") + pick(kUnits);
                if (chance(30)) text += " { -1 1 }";
            }
            text += " " + name;
            if (chance(6)) text += " " + arrayPart(vhdl);
            line(out, text);
        }
    }

    // ---- node lists ----
    void appendClauses(std::string& out, const char* keyword, int n,
                       const char* const (&clauses)[6]) {
        line(out, std::string(keyword) + " ");
        line(out, count(n));
        const int first = below(6);
        for (int i = 0; i < n; ++i) line(out, clauses[(first + i) % 6]);
    }

    void appendNetlist(std::string& out, int n) {
        line(out, count(n));
        for (int i = 0; i < n; ++i) {
            std::string node = std::string(pick(kInstanceWords)) + std::to_string(i + 1);
            const int pins = 2 + below(3);
            for (int p = 0; p < pins; ++p) node += " n" + std::to_string(below(20));
            if (chance(40)) node += std::string(" ") + pick(kParamWords) + "=" + numberText();
            if (chance(5)) node += std::string(" ") + pick(kParamWords) + "=" + expressionText();
            line(out, node);
        }
    }

    // ---- vocabulary ----
    static constexpr const char* kTemplWords[] = {
        "amp",     "opamp",      "resistor", "capacitor",    "inductor", "diode",  "mosfet",
        "bjt",     "comparator", "lowpass",  "highpass",     "adc",      "dac",    "pll",
        "vco",     "mixer",      "switch",   "vsource",      "isource",  "sensor", "motor",
        "gearbox", "spring",     "damper",   "thermal_mass", "heater",   "relay",  "buck"};
    static constexpr const char* kParamWords[] = {
        "gain",  "r",      "c",     "l",     "vdd",   "vth",       "k",    "tau",  "freq",
        "phase", "offset", "slew",  "ron",   "roff",  "is",        "n",    "temp", "tnom",
        "width", "length", "bits",  "vref",  "delay", "rise",      "fall", "mode", "scale",
        "alpha", "beta",   "level", "ratio", "mass",  "stiffness", "area", "cap",  "res"};
    static constexpr const char* kFieldWords[] = {"x", "y", "re", "im", "lo", "hi", "t", "v"};
    static constexpr const char* kPinWords[] = {"p",   "n",   "in",  "out",   "a",    "b",
                                                "ctl", "gnd", "vcc", "shaft", "case", "q"};
    static constexpr const char* kInstanceWords[] = {"r", "c", "l",   "x",   "m",
                                                     "q", "d", "amp", "src", "sw"};
    static constexpr const char* kUnits[] = {"real", "volt",   "ampere", "ohm",
                                             "s",    "kelvin", "newton", "meter"};
    static constexpr const char* kArrayTypes[] = {"real_vector", "bit_vector", "integer_vector",
                                                  "std_logic_vector"};
    static constexpr const char* kSuffixes[] = {"k", "meg", "m", "u", "n", "p"};
    static constexpr const char* kTimeUnits[] = {"fs", "ps", "ns", "us", "ms", "sec"};
    static constexpr const char* kBooleans[] = {"true", "false",   "'0'",       "'1'",
                                                "note", "warning", "read_mode", "open_ok"};
    static constexpr const char* kStrings[] = {
        "", "model.dat", "output file", " leading blank", "a \"quoted\" word", "tab\there", "x"};
    static constexpr const char* kComments[] = {
        "generated by the model compiler", "source revision 4", "parameters follow", "do not edit"};
    static constexpr const char* kLibraries[] = {"ieee", "work",         "disciplines",
                                                 "std",  "mixed_signal", "lib_analog"};
    static constexpr const char* kUses[] = {"ieee.std_logic_1164.all",
                                            "ieee.math_real.all",
                                            "disciplines.electromagnetic_system.all",
                                            "disciplines.thermal_system.all",
                                            "work.types.all",
                                            "ieee.numeric_std.all"};
    static constexpr const char* kEnumSets[4][6] = {
        {"low", "medium", "high", "max", "off", "auto"},
        {"red", "green", "blue", "cyan", "magenta", "yellow"},
        {"linear", "log", "exp", "square", "cube", "table"},
        {"idle", "run", "stop", "fault", "reset", "test"}};
    static constexpr const char* kNatures[4][3] = {{"electrical", "v", "i"},
                                                   {"thermal", "temp", "heat"},
                                                   {"translational", "pos", "force"},
                                                   {"rotational", "angle", "torque"}};

    uint64_t state_;
    bool crlf_;
    size_t returns_ = 0;  // carriage returns written
    size_t templCount_ = 0;
    int nextLocal_ = 1;
    std::vector<EnumInfo> enums_;
    std::vector<StrucInfo> strucs_;
    std::vector<StrucInfo> unions_;
    std::string argdefTargets_[kArgdefTargets];
    int argdefNext_ = 0;
};

#endif  // NUV_BENCH_TEMPLINFO_GEN_H
