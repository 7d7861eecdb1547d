/*
 * Wraps a pugixml tree: Document parses text and owns the tree, and Node is a light handle holding
 * a bare pointer into it. Node methods turn that pointer back into a pugixml node, ask it, and
 * wrap the answer again. An empty Node answers with empty results, so lookups can be chained
 * without checks. Nodes must not outlive their Document or its next parse(), which discards the
 * tree they point into.
 */
#include "platform/Xml.h"

#include <pugixml.hpp>

#include <sstream>

namespace sy::xml {

namespace {

// Rebuilds the pugixml handle from the stored pointer; it owns nothing and costs nothing to make.
pugi::xml_node P(void* n) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(n)); }

// pugixml wants zero-terminated names, which a string_view does not promise, hence the copy.
std::string S(std::string_view v) { return std::string(v); }

// Depth-first over the path's steps, so "a/b" finds a b under a later a
// when the first a has none.
void collect(pugi::xml_node from, std::string_view path, std::vector<pugi::xml_node>& out, bool firstOnly) {
  if (!from) return;
  // For "a/b" the step is "a" and the rest "b". The last step has no slash, and its matches are
  // the results.
  size_t slash = path.find('/');
  std::string step = S(path.substr(0, slash));
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (pugi::xml_node c = from.child(step.c_str()); c; c = c.next_sibling(step.c_str())) {
    if (slash == std::string_view::npos) {
      out.push_back(c);
    } else {
      collect(c, rest, out, firstOnly);
    }
    // All levels share `out`, so one hit ends the search at every level. With firstOnly it must
    // therefore be empty at the start.
    if (firstOnly && !out.empty()) return;
  }
}

}  // namespace

// Strict: one optional sign and then digits to the end. Blanks, an empty text or a lone sign give
// nullopt; "007" gives 7.
std::optional<int> parseDecimalInt(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  long long v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    // Checked at each digit, so a long number cannot overflow v. The limit is one above the
    // largest int to let "-2147483648" through; without the minus, that value fails the range
    // check below.
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL || v < -2147483648LL) return std::nullopt;
  return static_cast<int>(v);
}

// ------------------------------------------------------------------ Node

std::string Node::name() const { return node_ && isElement() ? P(node_).name() : std::string(); }
bool Node::isElement() const { return node_ && P(node_).type() == pugi::node_element; }
bool Node::isText() const {
  return node_ && (P(node_).type() == pugi::node_pcdata || P(node_).type() == pugi::node_cdata);
}

// Unlike children(), these two also visit text nodes. Blank text between elements is not kept by
// the parser, so it does not turn up here.
Node Node::firstChild() const { return node_ ? Node(P(node_).first_child().internal_object()) : Node(); }
Node Node::nextSibling() const { return node_ ? Node(P(node_).next_sibling().internal_object()) : Node(); }

std::vector<Node> Node::children() const {
  std::vector<Node> out;
  if (!node_) return out;
  for (pugi::xml_node c : P(node_).children())
    if (c.type() == pugi::node_element) out.push_back(Node(c.internal_object()));
  return out;
}

// Direct children only; select() and selectAll() go deeper.
std::vector<Node> Node::children(std::string_view name) const {
  std::vector<Node> out;
  if (!node_) return out;
  std::string n = S(name);
  for (pugi::xml_node c = P(node_).child(n.c_str()); c; c = c.next_sibling(n.c_str()))
    out.push_back(Node(c.internal_object()));
  return out;
}

Node Node::child(std::string_view name) const {
  return node_ ? Node(P(node_).child(S(name).c_str()).internal_object()) : Node();
}

// An empty path finds nothing, not the node itself.
Node Node::select(std::string_view path) const {
  std::vector<pugi::xml_node> found;
  if (node_ && !path.empty()) collect(P(node_), path, found, true);
  return found.empty() ? Node() : Node(found.front().internal_object());
}

std::vector<Node> Node::selectAll(std::string_view path) const {
  std::vector<pugi::xml_node> found;
  if (node_ && !path.empty()) collect(P(node_), path, found, false);
  std::vector<Node> out;
  for (auto& n : found) out.push_back(Node(n.internal_object()));
  return out;
}

bool Node::hasAttribute(std::string_view name) const {
  return node_ && static_cast<bool>(P(node_).attribute(S(name).c_str()));
}

// A missing attribute and an empty one both give ""; use findAttribute() to tell them apart.
std::string Node::attribute(std::string_view name) const { return findAttribute(name).value_or(std::string()); }

std::optional<std::string> Node::findAttribute(std::string_view name) const {
  if (!node_) return std::nullopt;
  pugi::xml_attribute a = P(node_).attribute(S(name).c_str());
  if (!a) return std::nullopt;
  return std::string(a.value());
}

// nullopt stands for a missing attribute as well as for one that is not a valid int.
std::optional<int> Node::intAttribute(std::string_view name) const {
  auto v = findAttribute(name);
  return v ? parseDecimalInt(*v) : std::nullopt;
}

std::string Node::text() const {
  if (!node_) return {};
  if (isText()) return P(node_).value();
  // For an element this is its first direct text child: "x" for <a>x<b/>y</a>.
  return P(node_).text().get();
}

bool Node::setText(std::string_view text) {
  if (!node_) return false;
  std::string t = S(text);
  if (isText()) return P(node_).set_value(t.c_str());
  // Replaces the first direct text child, or adds one if there is none; other children stay.
  return P(node_).text().set(t.c_str());
}

// -------------------------------------------------------------- Document

struct Document::Impl {
  pugi::xml_document doc;
};

Document::Document() : impl_(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete. A moved-from Document has no Impl, so it may only be
// destroyed or assigned to.
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

// The old tree is dropped first, even if the new text is then refused. `error` is written only on
// failure, with a byte offset into the text. pugixml parses its own copy, so `text` need not
// outlive the call.
bool Document::parse(std::string_view text, ParseError& error, size_t maxBytes) {
  impl_->doc.reset();
  if (text.size() > maxBytes) {
    error.message = "document longer than " + std::to_string(maxBytes) + " bytes";
    error.offset = maxBytes;
    return false;
  }
  // parse_default keeps DOCTYPE, comments and declarations out of the tree
  // and expands only the predefined entities.
  pugi::xml_parse_result r =
      impl_->doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    error.message = r.description();
    error.offset = static_cast<size_t>(r.offset);
    impl_->doc.reset();
    return false;
  }
  if (!impl_->doc.document_element()) {
    error.message = "no root element";
    error.offset = 0;
    return false;
  }
  return true;
}

Node Document::document() const { return Node(impl_->doc.internal_object()); }
// The single top-level element, whereas document() is the node above it, from which a path must
// name the root element as its first step.
Node Document::root() const { return Node(impl_->doc.document_element().internal_object()); }
Node Document::firstNode() const { return Node(impl_->doc.first_child().internal_object()); }

std::string Document::toString() const {
  std::ostringstream out;
  // Indents by two spaces and writes an XML declaration, since parsing keeps none in the tree.
  impl_->doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace sy::xml
