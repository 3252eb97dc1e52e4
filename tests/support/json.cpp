#include "support/json.h"

#include <cctype>

namespace sorttest::testing {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

Json value_of(Json::Kind kind, std::string text = {}) {
  Json value;
  value.kind = kind;
  value.text = std::move(text);
  return value;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Json> document() {
    auto value = next();
    space();
    if (!value || at_ < text_.size()) return std::nullopt;
    return value;
  }

 private:
  std::optional<Json> next() {
    space();
    if (at_ >= text_.size()) return std::nullopt;
    switch (text_[at_]) {
      case '{': return object();
      case '[': return array();
      case '"': {
        Json value = value_of(Json::Kind::String);
        if (!string(value.text)) return std::nullopt;
        return value;
      }
      case 't': return word("true", Json::Kind::Bool);
      case 'f': return word("false", Json::Kind::Bool);
      case 'n': return word("null", Json::Kind::Null);
      default: return number();
    }
  }

  std::optional<Json> object() {
    Json value = value_of(Json::Kind::Object);
    ++at_;
    if (take('}')) return value;
    do {
      space();
      std::string name;
      if (!string(name) || !take(':')) return std::nullopt;
      auto member = next();
      if (!member) return std::nullopt;
      value.members.emplace_back(std::move(name), std::move(*member));
    } while (take(','));
    if (!take('}')) return std::nullopt;
    return value;
  }

  std::optional<Json> array() {
    Json value = value_of(Json::Kind::Array);
    ++at_;
    if (take(']')) return value;
    do {
      auto item = next();
      if (!item) return std::nullopt;
      value.items.push_back(std::move(*item));
    } while (take(','));
    if (!take(']')) return std::nullopt;
    return value;
  }

  // A string without \u escapes beyond ASCII, which the programs never write.
  bool string(std::string& out) {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (++at_ >= text_.size()) return false;
      switch (text_[at_]) {
        case '"':
        case '\\':
        case '/': out += text_[at_]; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at_ + 4 >= text_.size()) return false;
          const std::string hex(text_.substr(at_ + 1, 4));
          if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
          const unsigned long code = std::stoul(hex, nullptr, 16);
          if (code >= 0x80) return false;
          out += static_cast<char>(code);
          at_ += 4;
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::optional<Json> number() {
    const std::size_t start = at_;
    here('-');
    if (here('0')) {
    } else if (!digits()) {
      return std::nullopt;
    }
    if (here('.') && !digits()) return std::nullopt;
    if (here('e') || here('E')) {
      if (!here('+')) here('-');
      if (!digits()) return std::nullopt;
    }
    return value_of(Json::Kind::Number, std::string(text_.substr(start, at_ - start)));
  }

  std::optional<Json> word(std::string_view spelled, Json::Kind kind) {
    if (text_.substr(at_, spelled.size()) != spelled) return std::nullopt;
    at_ += spelled.size();
    return value_of(kind, kind == Json::Kind::Bool ? std::string(spelled) : std::string());
  }

  bool digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
    return at_ > start;
  }
  // The character `c` next, after any white space, or right here.
  bool take(char c) {
    space();
    return here(c);
  }
  bool here(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const Json& Json::operator[](std::string_view name) const {
  static const Json none;
  for (const auto& [member, value] : members)
    if (member == name) return value;
  return none;
}

std::optional<std::uint64_t> Json::whole() const {
  if (kind != Kind::Number || text.empty()) return std::nullopt;
  for (char c : text)
    if (!is_digit(c)) return std::nullopt;
  return std::stoull(text);
}

std::optional<Json> parse_json(std::string_view text) { return Reader(text).document(); }

}  // namespace sorttest::testing
