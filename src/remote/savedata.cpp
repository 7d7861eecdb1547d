/*
 * Loads, parses and then edits the document in one pass at start; if either of the first two steps
 * fails, the error is logged and no entry is changed or counted.
 */
#include "remote/savedata.h"

#include "platform/Log.h"
#include "platform/TextResource.h"

void savedata::start() {
  std::string text, error;
  if (!sy::TextResources::load("myxml", text, error)) {
    sy::log::error("savedata: " + error);
    return;
  }
  sy::xml::ParseError bad;
  if (!document.parse(text, bad)) {
    sy::log::error("savedata: text resource 'myxml' unreadable at byte " + std::to_string(bad.offset) + ": " +
                   bad.message);
    return;
  }
  for (sy::xml::Node entry = document.firstNode().firstChild(); entry; entry = entry.nextSibling()) {
    sy::xml::Node content = entry.firstChild();
    if (!content || !content.isText()) continue;  // an empty entry has nothing to blank
    // The entry itself stays in the tree, so the loop can still step to its sibling.
    entry.setText("none");
    ++entriesBlanked;
  }
}

SY_REGISTER(savedata) { t.field("entriesBlanked", &savedata::entriesBlanked); }
