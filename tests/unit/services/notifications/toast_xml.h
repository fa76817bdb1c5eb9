// Reads a toast document back with a real XML parser (libxml2), so the tests check what an XML
// loader sees rather than the text the builder wrote.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::notifications::testing {

using Attributes = std::map<std::string, std::string>;

// A toast document as the parser sees it.
struct ParsedToast {
  std::string root_name;
  Attributes root_attributes;
  std::vector<std::string> root_children;  // element names, in order
  Attributes binding_attributes;
  std::vector<std::pair<std::string, std::string>> texts;  // (id, text) of the binding's texts
  std::optional<Attributes> audio;
};

namespace detail {

inline std::string text_of(const xmlChar* value) {
  return value == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(value));
}

inline Attributes attributes_of(const xmlNode* node) {
  Attributes attributes;
  for (const xmlAttr* attribute = node->properties; attribute != nullptr;
       attribute = attribute->next) {
    xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
    attributes[text_of(attribute->name)] = text_of(value);
    xmlFree(value);
  }
  return attributes;
}

inline std::string content_of(const xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text = text_of(value);
  xmlFree(value);
  return text;
}

}  // namespace detail

// The document read by libxml2, or nothing when it is not well-formed XML.
inline std::optional<ParsedToast> parse_toast_xml(std::string_view document) {
  xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr)
    return std::nullopt;
  ParsedToast parsed;
  const xmlNode* root = xmlDocGetRootElement(doc);
  parsed.root_name = detail::text_of(root->name);
  parsed.root_attributes = detail::attributes_of(root);
  for (const xmlNode* child = root->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE)
      continue;
    const std::string name = detail::text_of(child->name);
    parsed.root_children.push_back(name);
    if (name == "audio")
      parsed.audio = detail::attributes_of(child);
    if (name != "visual")
      continue;
    for (const xmlNode* binding = child->children; binding != nullptr; binding = binding->next) {
      if (binding->type != XML_ELEMENT_NODE)
        continue;
      parsed.binding_attributes = detail::attributes_of(binding);
      for (const xmlNode* text = binding->children; text != nullptr; text = text->next) {
        if (text->type != XML_ELEMENT_NODE)
          continue;
        parsed.texts.emplace_back(detail::attributes_of(text)["id"], detail::content_of(text));
      }
    }
  }
  xmlFreeDoc(doc);
  return parsed;
}

}  // namespace tarnwick::notifications::testing
