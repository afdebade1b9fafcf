// Reader of the music notation: see assets/music/README.md.
#include "notation.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace musicgen {
namespace {

// Source name and line number, put in front of each message as "source:line: ".
struct Where {
    std::string source;
    int line = 0;
    std::string Say(const std::string& what) const { return source + ":" + std::to_string(line) + ": " + what; }
};

[[noreturn]] void Fail(const Where& w, const std::string& what) { throw NotationError(w.Say(what)); }

// Splits on whitespace; a blank string gives no words.
std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// The whole word must be a decimal int: "12x" fails and "-3" passes. stoi's out-of-range throw is
// reported as "not a number" too.
int ToInt(const Where& w, const std::string& s) {
    if (s.empty()) Fail(w, "a number is missing");
    std::size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(s, &used, 10);
    } catch (...) {
        Fail(w, "not a number: '" + s + "'");
    }
    if (used != s.size()) Fail(w, "not a number: '" + s + "'");
    return v;
}

// Same whole-word rule as ToInt; an empty string fails through stod's throw.
double ToDouble(const Where& w, const std::string& s) {
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (...) {
        Fail(w, "not a number: '" + s + "'");
    }
    if (used != s.size()) Fail(w, "not a number: '" + s + "'");
    return v;
}

// Exactly two hex digits, so "62" gives 98.
int Hex2(const Where& w, const std::string& s) {
    if (s.size() != 2 || !std::isxdigit(static_cast<unsigned char>(s[0])) ||
        !std::isxdigit(static_cast<unsigned char>(s[1])))
        Fail(w, "two hex digits expected, not '" + s + "'");
    return std::stoi(s, nullptr, 16);
}

// key=value words into a map.
std::map<std::string, std::string> KeyValues(const Where& w, const std::vector<std::string>& words, std::size_t from) {
    // A later key overrides an earlier one. The value may be empty, but the key may not.
    std::map<std::string, std::string> kv;
    for (std::size_t i = from; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) Fail(w, "key=value expected, not '" + words[i] + "'");
        kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return kv;
}

// transpose is in semitones, added up from enclosing phrase references during Expand.
struct Token {
    std::string text;
    int transpose = 0;
    Where where;
};

struct ChannelText {
    std::vector<Token> tokens;
};

// Raw text of a pattern; it is compiled only after the whole file has been read.
struct PatternText {
    std::string name;
    int rows = 64;
    std::map<int, ChannelText> channels;  // 0-based channel
    Where where;
};

// The state is never reset, so one Reader reads a single text.
class Reader {
public:
    Reader(const std::string& source) { where_.source = source; }

    // Lines are only collected here. Patterns are compiled after the last line, so a pattern may
    // use phrases and instruments written below it. Channel numbers, though, are checked against
    // the channel count set so far as each channel line is read.
    Composition Read(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        std::vector<std::string> orderNames;
        Where orderWhere;
        bool haveSong = false;
        while (std::getline(in, line)) {
            ++where_.line;
            // A comment starts at a '#' that begins a word (f#3 is a note).
            for (std::size_t i = 0; i < line.size(); ++i)
                if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) {
                    // "c4 e4 # melody" keeps "c4 e4 ", while "f#3" survives because its '#'
                    // follows a letter.
                    line.erase(i);
                    break;
                }
            const auto words = Split(line);
            if (words.empty()) continue;
            const std::string& head = words[0];
            if (head == "song") {
                ReadSong(words);
                haveSong = true;
            } else if (head == "instrument") {
                ReadInstrument(words);
            } else if (head == "phrase") {
                ReadPhrase(line);
            } else if (head == "pattern") {
                ReadPattern(words);
            } else if (head == "order") {
                // Several order lines are joined in the order written; an unknown name is reported
                // at the last one.
                orderWhere = where_;
                orderNames.insert(orderNames.end(), words.begin() + 1, words.end());
            } else if (!head.empty() && std::isdigit(static_cast<unsigned char>(head[0])) && head.back() == ':') {
                ReadChannelLine(line);
            } else {
                Fail(where_, "unknown line: '" + head + "'");
            }
        }
        if (!haveSong) Fail(where_, "no 'song' line");
        // Patterns in the order they were written, then the orders.
        for (const PatternText& p : patterns_) Compile(p);
        for (const std::string& name : orderNames) {
            auto it = patternNumbers_.find(name);
            if (it == patternNumbers_.end()) Fail(orderWhere, "no pattern named '" + name + "'");
            comp_.song.orders.push_back(static_cast<std::uint8_t>(it->second));
        }
        CheckNumbers();
        return comp_;
    }

private:
    void ReadSong(const std::vector<std::string>& words) {
        // Keys come in alphabetical order. A second song line is also accepted, and the checks
        // below run on each song line.
        for (const auto& [k, v] : KeyValues(where_, words, 1)) {
            if (k == "item") comp_.item = v;
            else if (k == "size") comp_.size = static_cast<std::size_t>(ToInt(where_, v));
            else if (k == "orders") comp_.expectOrders = ToInt(where_, v);
            else if (k == "patterns") comp_.expectPatterns = ToInt(where_, v);
            else if (k == "instruments") comp_.expectInstruments = ToInt(where_, v);
            else if (k == "channels") comp_.song.channels = ToInt(where_, v);
            else if (k == "speed") comp_.song.speed = ToInt(where_, v);
            else if (k == "tempo") comp_.song.tempo = ToInt(where_, v);
            else if (k == "restart") comp_.song.restart = ToInt(where_, v);
            else if (k == "volume") comp_.volumePercent = ToInt(where_, v);
            else Fail(where_, "unknown song setting '" + k + "'");
        }
        if (comp_.item.empty() || comp_.size == 0) Fail(where_, "the song needs item= and size=");
        if (comp_.song.channels < 1 || comp_.song.channels > 32) Fail(where_, "channels must be 1..32");
        if (comp_.volumePercent < 1 || comp_.volumePercent > 100) Fail(where_, "volume must be 1..100");
    }

    void ReadInstrument(const std::vector<std::string>& words) {
        if (words.size() < 3) Fail(where_, "instrument NAME KIND key=value...");
        InstrumentSpec spec;
        spec.name = words[1];
        spec.kind = words[2];
        for (const auto& [k, v] : KeyValues(where_, words, 3)) {
            // A value starting with a digit, '-' or '.' becomes a number; any other value, and
            // chord always, stays a word.
            if (k != "chord" && !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-' || v[0] == '.'))
                spec.params[k] = ToDouble(where_, v);
            else
                spec.words[k] = v;
        }
        if (instrumentNumbers_.count(spec.name)) Fail(where_, "instrument '" + spec.name + "' written twice");
        comp_.instruments.push_back(spec);
        // Instruments are numbered from 1 in writing order; in CompileChannel, 0 means no
        // instrument chosen yet.
        instrumentNumbers_[spec.name] = static_cast<int>(comp_.instruments.size());
    }

    void ReadPhrase(const std::string& line) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) Fail(where_, "phrase NAME: tokens");
        const auto nameWords = Split(line.substr(0, colon));
        if (nameWords.size() != 2) Fail(where_, "phrase NAME: tokens");
        // The name is the second word before the colon; tokens after the colon are appended to any
        // earlier lines of the same phrase.
        auto& tokens = phrases_[nameWords[1]];  // a phrase written on several lines is joined
        for (const auto& t : Split(line.substr(colon + 1))) tokens.push_back({t, 0, where_});
    }

    void ReadPattern(const std::vector<std::string>& words) {
        if (words.size() < 2) Fail(where_, "pattern NAME [rows=N] [from=OTHER]");
        PatternText p;
        p.name = words[1];
        p.where = where_;
        // The keys come in alphabetical order, so from= is applied before rows=, and an explicit
        // rows= overrides the inherited count wherever it is written on the line.
        for (const auto& [k, v] : KeyValues(where_, words, 2)) {
            if (k == "rows") p.rows = ToInt(where_, v);
            else if (k == "from") {
                const PatternText* base = FindPattern(v);
                if (!base) Fail(where_, "no earlier pattern named '" + v + "'");
                p.channels = base->channels;
                p.rows = base->rows;
            } else Fail(where_, "unknown pattern setting '" + k + "'");
        }
        if (p.rows < 1 || p.rows > 256) Fail(where_, "rows must be 1..256");
        if (FindPattern(p.name)) Fail(where_, "pattern '" + p.name + "' written twice");
        patterns_.push_back(p);
        // replaced_ applies only to the pattern now being written.
        replaced_.clear();
    }

    const PatternText* FindPattern(const std::string& name) const {
        for (const auto& p : patterns_)
            if (p.name == name) return &p;
        return nullptr;
    }

    void ReadChannelLine(const std::string& line) {
        if (patterns_.empty()) Fail(where_, "a channel line outside a pattern");
        const auto colon = line.find(':');
        // The number before the colon is 1-based in the text and 0-based from here on.
        const int channel = ToInt(where_, Split(line.substr(0, colon))[0]) - 1;
        if (channel < 0 || channel >= comp_.song.channels) Fail(where_, "no such channel");
        // Channel lines belong to the most recent pattern line.
        PatternText& p = patterns_.back();
        // In a pattern made from another, the first line of a channel replaces the inherited one.
        if (!replaced_.count(channel)) {
            p.channels[channel].tokens.clear();
            replaced_.insert(channel);
        }
        for (const auto& t : Split(line.substr(colon + 1))) p.channels[channel].tokens.push_back({t, 0, where_});
    }

    // Phrases and repeats expanded, each token with its transposition.
    void Expand(const std::vector<Token>& in, int transpose, int depth, std::vector<Token>& out) {
        // The depth limit also stops a phrase that refers to itself.
        if (depth > 16) Fail(in.empty() ? where_ : in[0].where, "phrases nested too deep");
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Token& t = in[i];
            if (t.text == "|") continue;
            if (t.text == "(") {
                int level = 1;
                std::size_t j = i + 1;
                for (; j < in.size(); ++j) {
                    if (in[j].text == "(") ++level;
                    // Any token starting with ')' closes a level; the one that closes the outer
                    // '(' must read ")*N".
                    if (in[j].text.rfind(")", 0) == 0 && --level == 0) break;
                }
                if (j == in.size()) Fail(t.where, "'(' without ')*N'");
                const std::string& close = in[j].text;
                if (close.size() < 3 || close[1] != '*') Fail(in[j].where, "')*N' expected");
                const int times = ToInt(in[j].where, close.substr(2));
                std::vector<Token> inner(in.begin() + static_cast<long>(i) + 1, in.begin() + static_cast<long>(j));
                // "( c4 d4 )*3" yields c4 d4 three times; N of 0 yields nothing.
                for (int k = 0; k < times; ++k) Expand(inner, transpose, depth + 1, out);
                i = j;
                continue;
            }
            if (t.text[0] == '$') {
                std::string name = t.text.substr(1);
                int shift = 0;
                const auto caret = name.find('^');
                if (caret != std::string::npos) {
                    // "$riff^5" plays phrase riff five semitones up, on top of the transposition
                    // already in force and the token's own.
                    shift = ToInt(t.where, name.substr(caret + 1));
                    name.erase(caret);
                }
                auto it = phrases_.find(name);
                if (it == phrases_.end()) Fail(t.where, "no phrase named '" + name + "'");
                Expand(it->second, transpose + shift + t.transpose, depth + 1, out);
                continue;
            }
            Token copy = t;
            copy.transpose += transpose;
            out.push_back(copy);
        }
    }

    // Note name like c4, f#3, eb5 -> note number (C-0 = 1); -1 when the text is no note.
    static int ParseNoteName(const std::string& s, std::size_t& pos) {
        // Semitones above C for the letters a..g.
        static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
        if (s.empty() || s[0] < 'a' || s[0] > 'g') return -1;
        int semi = kSemis[s[0] - 'a'];
        pos = 1;
        if (pos < s.size() && s[pos] == '#') {
            ++semi;
            ++pos;
        } else if (pos + 1 < s.size() && s[pos] == 'b' && std::isdigit(static_cast<unsigned char>(s[pos + 1]))) {
            --semi;
            ++pos;
        }
        if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return -1;
        const int octave = s[pos] - '0';
        ++pos;
        // "f#3" gives 5+1 = 6 and 1+36+6 = 43; "eb5" gives 1+60+3 = 64. The octave is one digit,
        // and pos is left after it for the note marks.
        return 1 + octave * 12 + semi;
    }

    void Compile(const PatternText& p) {
        const int number = static_cast<int>(comp_.song.patterns.size());
        patternNumbers_[p.name] = number;
        comp_.patternNames.push_back(p.name);
        mxm::MxmPattern pat(p.rows, comp_.song.channels);
        for (const auto& [channel, text] : p.channels) {
            // Echo channels are filled in a second pass after every other channel of the pattern,
            // so their sources are complete.
            if (!text.tokens.empty() && text.tokens[0].text == "echo") continue;
            std::vector<Token> tokens;
            Expand(text.tokens, 0, 0, tokens);
            CompileChannel(p, channel, tokens, pat);
        }
        // Echoes: "echo SOURCE DELAY VOLUME" repeats another channel's cells DELAY rows later, quieter.
        for (const auto& [channel, text] : p.channels) {
            if (text.tokens.empty() || text.tokens[0].text != "echo") continue;
            const Where& w = text.tokens[0].where;
            if (text.tokens.size() != 4) Fail(w, "echo SOURCE DELAY VOLUME");
            const int source = ToInt(w, text.tokens[1].text) - 1;
            const int delay = ToInt(w, text.tokens[2].text);
            const int volume = ToInt(w, text.tokens[3].text);
            if (source < 0 || source >= comp_.song.channels || source == channel) Fail(w, "echo of no such channel");
            if (delay < 1 || volume < 0 || volume > 64) Fail(w, "echo delay or volume out of range");
            for (int r = delay; r < p.rows; ++r) {
                mxm::MxmCell c = pat.At(r - delay, source);
                if (c.note >= 1 && c.note <= 96) {
                    // A volume column of 0x10 or more is read as 0x10 plus a volume; a cell
                    // without one counts as 64. An own volume of 48 at echo volume 32 gives 24.
                    const int own = c.volume >= 0x10 ? c.volume - 0x10 : 64;
                    c.volume = mxm::VolumeColumn(volume * own / 64);
                }
                // From row delay on, every cell is overwritten by the copy, effects included; rows
                // before delay are left as they are.
                pat.At(r, channel) = c;
            }
        }
        comp_.song.patterns.push_back(pat);
    }

    void CompileChannel(const PatternText& p, int channel, const std::vector<Token>& tokens, mxm::MxmPattern& pat) {
        int row = 0;
        int length = 4;
        int instrument = 0;
        int volume = -1;
        int vibrato = 0x62;
        // Running state: length, instrument, volume, vibrato parameter and fade speed apply to
        // every later event until changed. A volume of -1 leaves the volume column alone, and "v-"
        // returns to it.
        int fade = 1;
        for (const Token& t : tokens) {
            const std::string& s = t.text;
            const Where& w = t.where;
            if (s[0] == '@') {
                auto it = instrumentNumbers_.find(s.substr(1));
                if (it == instrumentNumbers_.end()) Fail(w, "no instrument named '" + s.substr(1) + "'");
                instrument = it->second;
                continue;
            }
            if (s[0] == 'v' && s.size() > 1 && (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '-')) {
                volume = s == "v-" ? -1 : ToInt(w, s.substr(1));
                if (volume > 64) Fail(w, "volume above 64");
                continue;
            }
            if (s[0] == 'l' && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]))) {
                length = ToInt(w, s.substr(1));
                if (length < 1) Fail(w, "length below 1");
                continue;
            }
            if (s[0] == '~' && s.size() == 3) {
                vibrato = Hex2(w, s.substr(1));
                continue;
            }
            if (s[0] == '>' && s.size() == 2) {
                fade = ToInt(w, s.substr(1));
                continue;
            }
            // An event: note, drum hit, rest or hold, with an optional :length.
            std::string body = s;
            int len = length;
            const auto colon = body.find(':');
            if (colon != std::string::npos) {
                len = ToInt(w, body.substr(colon + 1));
                if (len < 1) Fail(w, "length below 1");
                body.erase(colon);
            }
            // Lengths are in rows, and each event must end within the pattern.
            if (row + len > p.rows)
                Fail(w, "channel " + std::to_string(channel + 1) + " of pattern '" + p.name + "' runs past row " +
                            std::to_string(p.rows));
            mxm::MxmCell& first = pat.At(row, channel);
            // "_" only advances, leaving the cells as they are, while "r" writes a key-off.
            if (body == "_") {
                row += len;
                continue;
            }
            if (body == "r") {
                first.note = mxm::kKeyOff;
                row += len;
                continue;
            }
            int note = -1;
            int hitInstrument = instrument;
            std::size_t pos = 0;
            std::string mods;
            // A token that names an instrument is a drum hit. It plays that instrument at its note
            // parameter (49 if unset), without transposition or note marks, and leaves the current
            // instrument unchanged.
            auto drum = instrumentNumbers_.find(body);
            if (drum != instrumentNumbers_.end()) {
                hitInstrument = drum->second;
                note = static_cast<int>(comp_.instruments[hitInstrument - 1].Get("note", 49));
            } else {
                note = ParseNoteName(body, pos);
                if (note < 0) Fail(w, "not a note, rest or instrument: '" + s + "'");
                // Transposition is applied before the range check, so a phrase shifted out of
                // 1..96 fails here.
                note += t.transpose;
                mods = body.substr(pos);
            }
            if (note < 1 || note > 96) Fail(w, "note out of range: '" + s + "'");
            if (hitInstrument == 0) Fail(w, "a note before any @instrument");
            int arpeggio = -1;
            bool vib = false, fadeOut = false;
            // Marks after the note are +XX for arpeggio, ~ for vibrato and > for fade, as in
            // "c4+37~".
            for (std::size_t i = 0; i < mods.size(); ++i) {
                if (mods[i] == '+') {
                    if (i + 3 > mods.size()) Fail(w, "'+' needs two hex digits");
                    arpeggio = Hex2(w, mods.substr(i + 1, 2));
                    i += 2;
                } else if (mods[i] == '~') {
                    vib = true;
                } else if (mods[i] == '>') {
                    fadeOut = true;
                } else {
                    Fail(w, "unknown note mark in '" + s + "'");
                }
            }
            first.note = static_cast<std::uint8_t>(note);
            first.instrument = static_cast<std::uint8_t>(hitInstrument);
            // The volume goes on the note's first cell only.
            if (volume >= 0) first.volume = mxm::VolumeColumn(volume);
            for (int r = row; r < row + len; ++r) {
                mxm::MxmCell& c = pat.At(r, channel);
                // Each cell takes one effect: arpeggio first, then fade, then vibrato. "+00"
                // counts as no arpeggio.
                if (arpeggio > 0) {
                    c.effect = mxm::kArpeggio;
                    c.param = static_cast<std::uint8_t>(arpeggio);
                } else if (fadeOut) {
                    c.effect = mxm::kVolumeSlide;
                    c.param = static_cast<std::uint8_t>(fade & 0x0F);
                } else if (vib && r >= row + std::max(1, len / 4)) {  // a held note starts to sing
                    c.effect = mxm::kVibrato;
                    c.param = static_cast<std::uint8_t>(vibrato);
                }
            }
            row += len;
        }
    }

    void CheckNumbers() {
        auto check = [&](int expect, std::size_t have, const char* what) {
            // A negative expectation is not checked; these run after compilation, so they count
            // compiled patterns and orders.
            if (expect >= 0 && static_cast<std::size_t>(expect) != have)
                Fail(where_, std::string("the song has ") + std::to_string(have) + " " + what + ", not " +
                                 std::to_string(expect));
        };
        check(comp_.expectOrders, comp_.song.orders.size(), "order positions");
        check(comp_.expectPatterns, comp_.song.patterns.size(), "patterns");
        check(comp_.expectInstruments, comp_.instruments.size(), "instruments");
        if (comp_.song.orders.empty()) Fail(where_, "no order list");
        if (comp_.song.restart < 0 || comp_.song.restart >= static_cast<int>(comp_.song.orders.size()))
            Fail(where_, "restart position outside the order list");
    }

    Where where_;
    Composition comp_;
    // Instrument name to its 1-based number.
    std::map<std::string, int> instrumentNumbers_;
    std::map<std::string, std::vector<Token>> phrases_;
    std::vector<PatternText> patterns_;
    std::map<std::string, int> patternNumbers_;
    // Channels of the current pattern that have had a line; cleared at each pattern line.
    std::set<int> replaced_;
};

}  // namespace

// Throws NotationError at the first problem, with the source and line in its message.
Composition ReadComposition(const std::string& text, const std::string& source) {
    Reader reader(source);
    return reader.Read(text);
}

}  // namespace musicgen
