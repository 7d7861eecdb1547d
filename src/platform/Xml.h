#pragma once
// XML documents (pugixml behind this header) for the remote configuration,
// the more-games list and the game's own text resources.
//
// Parsing takes text only, never a file name or a URL, and is safe for
// downloaded text: nothing is fetched, a DOCTYPE is skipped without reading
// its declarations, and no entity is expanded but the five predefined ones
// and character references (an unknown "&name;" stays as written). Text
// longer than maxBytes is refused before parsing.
//
// Node is a light handle into its Document and is only valid while the
// document lives. A handle that found nothing is empty: every query on it
// gives empty results, so lookups chain without checks:
//
//   doc.select("games/newgame").attribute("icon")
//
// Attribute values are texts. intAttribute reads one as an integer only when
// the whole value is a decimal number (an optional sign and digits, nothing
// around them) that fits 32 bits; otherwise it gives nothing.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sy::xml {

class Document;

class Node {
 public:
  Node() = default;
  bool empty() const { return !node_; }
  explicit operator bool() const { return node_ != nullptr; }

  // Element name; empty for text nodes.
  std::string name() const;
  bool isElement() const;
  bool isText() const;  // plain text or CDATA

  // First child node of any kind, and the next sibling of any kind.
  Node firstChild() const;
  Node nextSibling() const;
  // Child elements, in document order (all of them, or those with a name).
  std::vector<Node> children() const;
  std::vector<Node> children(std::string_view name) const;
  // First child element with that name.
  Node child(std::string_view name) const;
  // First element along a path of child names from here ("games/newgame"),
  // trying every branch in document order; selectAll gives every match.
  Node select(std::string_view path) const;
  std::vector<Node> selectAll(std::string_view path) const;

  bool hasAttribute(std::string_view name) const;
  // Empty when missing; see hasAttribute.
  std::string attribute(std::string_view name) const;
  std::optional<std::string> findAttribute(std::string_view name) const;
  std::optional<int> intAttribute(std::string_view name) const;

  // The text of this node when it is a text node, else the text of its
  // first text child; setText changes that (adding a text child when the
  // element has none).
  std::string text() const;
  bool setText(std::string_view text);

 private:
  friend class Document;
  explicit Node(void* n) : node_(n) {}
  void* node_ = nullptr;
};

struct ParseError {
  std::string message;  // what went wrong
  size_t offset = 0;    // byte offset into the text
};

class Document {
 public:
  static constexpr size_t kDefaultMaxBytes = 1u << 20;

  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;

  // False with `error` set (and an empty document) when the text is not
  // well-formed XML or is too long.
  bool parse(std::string_view text, ParseError& error, size_t maxBytes = kDefaultMaxBytes);

  // The document node (its children are the top-level nodes) and the first
  // top-level element.
  Node document() const;
  Node root() const;
  // First node of any kind below the document node.
  Node firstNode() const;
  Node select(std::string_view path) const { return document().select(path); }
  std::vector<Node> selectAll(std::string_view path) const { return document().selectAll(path); }

  // The document written out again, indented.
  std::string toString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whole-value decimal integer check, shared with the attribute reader.
std::optional<int> parseDecimalInt(std::string_view text);

}  // namespace sy::xml
