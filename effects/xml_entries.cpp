/*
 * Reads a small subset of XML into a flat list of the elements that have no child elements, with
 * their attributes decoded. Reader jumps from one '<' to the next, so text between tags is
 * ignored, and keeps the open elements on a stack. An element becomes an entry when it closes
 * without having had a child. Most faults cost one tag and add a line to the problems, while an
 * unclosed comment or a <! section ends the reading with what was gathered so far. readNumber()
 * turns an attribute into a number or nothing.
 */
#include "effects/xml_entries.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace effects {

namespace {

bool isNameChar(char c) {
  // The cast matters: isalnum() is undefined for negative values, which bytes above 0x7F can be as
  // plain char.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' ||
         c == '.';
}

// The lead byte tells the length, and each following byte carries six bits: 0xE9 becomes C3 A9,
// 0x20AC becomes E2 82 AC. The caller keeps cp at or below 0x10FFFF, the most four bytes are used
// for.
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The five predefined entities and character references; anything else
// with an ampersand is a fault.
bool decode(const std::string& raw, std::string& out) {
  out.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    size_t semi = raw.find(';', i);
    // The limit keeps a bare '&' from pairing with a distant semicolon. The longest plain
    // reference, &#x10FFFF;, has its semicolon 9 characters on and fits.
    if (semi == std::string::npos || semi - i > 10) return false;
    std::string ent = raw.substr(i + 1, semi - i - 1);
    if (ent == "amp")
      out += '&';
    else if (ent == "lt")
      out += '<';
    else if (ent == "gt")
      out += '>';
    else if (ent == "quot")
      out += '"';
    else if (ent == "apos")
      out += '\'';
    else if (ent.size() > 1 && ent[0] == '#') {
      bool hex = ent[1] == 'x';
      std::string digits = ent.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      char* end = nullptr;
      unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
      // *end catches leftovers as in "12a", and a number too large for strtoul comes back as its
      // maximum, which the range check refuses.
      if (*end || cp == 0 || cp > 0x10FFFF) return false;
      appendUtf8(out, cp);
    } else {
      return false;
    }
    // Continues after the semicolon, so output is not decoded again: "&amp;lt;" gives "&lt;".
    i = semi;
  }
  return true;
}

struct Open {
  XmlEntry entry;
  bool hasChild = false;
  bool bad = false;
};

class Reader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit Reader(const std::string& t) : t_(t) {}

  XmlEntries run() {
    while (true) {
      size_t lt = t_.find('<', at_);
      if (lt == std::string::npos) break;
      at_ = lt;
      // The order of the tests matters: "<!--" also starts with "<!", which ends the reading. The
      // branches that go on move at_ past this '<', so the loop ends.
      if (starts("<!--")) {
        if (!skipPast("-->")) return fault("a comment is not closed");
      } else if (starts("<?")) {
        if (!skipPast("?>")) return fault("a declaration is not closed");
      } else if (starts("<!")) {
        // Document types and CDATA could smuggle in entities: not read.
        return fault("<! sections are not read (offset " + std::to_string(at_) + ")");
      } else if (starts("</")) {
        closeTag();
      } else {
        openTag();
      }
    }
    // Elements still open give no entry, even with whole attributes. They are reported innermost
    // first.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
      out_.problems.push_back("element <" + it->entry.name + "> is never closed");
    stack_.clear();
    return out_;
  }

 private:
  bool starts(const char* s) const {
    return t_.compare(at_, std::char_traits<char>::length(s), s) == 0;
  }
  bool skipPast(const char* s) {
    size_t end = t_.find(s, at_);
    if (end == std::string::npos) return false;
    at_ = end + std::char_traits<char>::length(s);
    return true;
  }
  XmlEntries fault(const std::string& why) {
    out_.problems.push_back(why);
    return out_;
  }
  void skipSpace() {
    while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) ++at_;
  }
  std::string name() {
    size_t from = at_;
    while (at_ < t_.size() && isNameChar(t_[at_])) ++at_;
    return t_.substr(from, at_ - from);
  }
  // Skips to just past the next '>' (a broken tag is passed over whole).
  void skipTag() {
    size_t gt = t_.find('>', at_);
    at_ = gt == std::string::npos ? t_.size() : gt + 1;
  }

  void closeTag() {
    size_t offset = at_;
    at_ += 2;
    std::string n = name();
    skipSpace();
    skipTag();
    // A mismatch leaves the stack alone. In <a><b></a></b> the </a> is reported, </b> still closes
    // b as an entry, and a is reported at the end as never closed.
    if (stack_.empty() || stack_.back().entry.name != n) {
      out_.problems.push_back("unexpected </" + n + "> at offset " + std::to_string(offset));
      return;
    }
    finish(std::move(stack_.back()));
    stack_.pop_back();
  }

  void openTag() {
    size_t offset = at_;
    ++at_;
    Open o;
    o.entry.name = name();
    // Doubles as the error flag: the first reason found ends the loop and drops the tag.
    std::string why;
    if (o.entry.name.empty()) why = "a tag without a name";
    bool selfClosing = false, closed = false;
    while (why.empty() && at_ < t_.size()) {
      skipSpace();
      if (at_ >= t_.size()) break;
      if (t_[at_] == '>') {
        ++at_, closed = true;
        break;
      }
      if (starts("/>")) {
        at_ += 2, closed = selfClosing = true;
        break;
      }
      std::string attr = name();
      if (attr.empty()) {
        why = "a stray character in the tag";
        break;
      }
      skipSpace();
      if (at_ >= t_.size() || t_[at_] != '=') {
        why = "attribute " + attr + " has no value";
        break;
      }
      ++at_;
      skipSpace();
      if (at_ >= t_.size() || (t_[at_] != '"' && t_[at_] != '\'')) {
        why = "attribute " + attr + " is not quoted";
        break;
      }
      char q = t_[at_++];
      // Looks for the same quote that opened the value, so the other quote and '>' may stand
      // inside it.
      size_t end = t_.find(q, at_);
      if (end == std::string::npos) {
        why = "attribute " + attr + " is not closed";
        at_ = t_.size();
        break;
      }
      std::string raw = t_.substr(at_, end - at_), value;
      // Moved past the value before it is checked, so that after a fault skipTag() does not stop
      // at a '>' inside it.
      at_ = end + 1;
      if (raw.find('<') != std::string::npos) {
        why = "attribute " + attr + " holds '<'";
      } else if (!decode(raw, value)) {
        why = "attribute " + attr + " has an unknown entity";
      } else if (!o.entry.attributes.emplace(attr, value).second) {
        why = "attribute " + attr + " is given twice";
      }
    }
    // Reached without a reason when the text ran out inside the tag.
    if (why.empty() && !closed) why = "the tag is not closed";
    // Counts a broken child too, so a parent whose children were all dropped does not turn into an
    // entry itself.
    if (!stack_.empty()) stack_.back().hasChild = true;
    if (!why.empty()) {
      o.bad = true;
      out_.problems.push_back("skipped <" + o.entry.name + "> at offset " + std::to_string(offset) +
                              ": " + why);
      skipTag();
      // A broken tag's content (if any) is dropped with it: assume it was
      // self-closing, which keeps the elements after it readable.
      return;
    }
    if (selfClosing)
      finish(std::move(o));
    else
      stack_.push_back(std::move(o));
  }

  // Entries come out in document order, since a leaf closes before the next one opens.
  // <list><item/><item/></list> gives two items, but <list></list> alone gives one entry named
  // list.
  void finish(Open o) {
    if (!o.hasChild && !o.bad) out_.entries.push_back(std::move(o.entry));
  }

  const std::string& t_;
  size_t at_ = 0;
  std::vector<Open> stack_;
  XmlEntries out_;
};

}  // namespace

// Nothing means the attribute is absent; one written as "" comes back as an empty string.
std::optional<std::string> XmlEntry::get(const std::string& attribute) const {
  auto it = attributes.find(attribute);
  if (it == attributes.end()) return std::nullopt;
  return it->second;
}

XmlEntries readXmlEntries(const std::string& text) { return Reader(text).run(); }

// The whole text must be one finite number, apart from space around it: " 12 " gives 12, while
// "12px", a blank text and "1e999" give nothing.
std::optional<double> readNumber(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string& s = *text;
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::nullopt;
  size_t e = s.find_last_not_of(" \t\r\n");
  std::string core = s.substr(b, e - b + 1);
  char* end = nullptr;
  double v = std::strtod(core.c_str(), &end);
  // A non-null *end means strtod stopped early; the finite check also catches overflow, which it
  // returns as infinity.
  if (!end || *end || !std::isfinite(v)) return std::nullopt;
  // strtod takes hex and "inf"; a list writes plain decimals.
  for (char c : core)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return std::nullopt;
  return v;
}

}  // namespace effects
