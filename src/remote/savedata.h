#pragma once
// Reads the game's text resource "myxml" and blanks the text of its entries
// in memory: every child of the document's first node whose first child is
// text gets the text "none". An entry without content is passed over. The
// changed document is kept here and written nowhere.

#include "platform/TypeInfo.h"
#include "platform/Xml.h"

class savedata : public sy::Component {
  SY_COMPONENT(savedata)
 public:
  int entriesBlanked = 0;
  sy::xml::Document document;

  void start() override;
};
