#pragma once
// Floors for the XML benchmarks: what bare libxml2 calls cost for the same
// work, measured in the same run beside the program's own figure.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <stdexcept>
#include <string>

namespace morvela::bench {

// The schema compiled once per process (as the program's cache keeps it).
inline xmlSchemaPtr CompiledSchema(const std::string& path) {
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(path.c_str());
  xmlSchemaPtr schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  if (!schema) throw std::runtime_error("schema not compiled: " + path);
  return schema;
}

inline xmlDocPtr Parse(const std::string& text) {
  return xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", XML_PARSE_NONET);
}

// Parse and validate the text against the compiled schema; true when valid.
inline bool ParseAndValidate(xmlSchemaPtr schema, const std::string& text) {
  xmlDocPtr doc = Parse(text);
  if (!doc) return false;
  xmlSchemaValidCtxtPtr ctxt = xmlSchemaNewValidCtxt(schema);
  const int r = xmlSchemaValidateDoc(ctxt, doc);
  xmlSchemaFreeValidCtxt(ctxt);
  xmlFreeDoc(doc);
  return r == 0;
}

// A SAX pass over the text that builds nothing.
inline bool SaxParse(const std::string& text) {
  xmlSAXHandler handler{};
  return xmlSAXUserParseMemory(&handler, nullptr, text.data(), static_cast<int>(text.size())) == 0;
}

namespace detail {
inline xmlNodePtr Rebuild(xmlDocPtr doc, xmlNodePtr src) {
  xmlNodePtr node = xmlNewDocNode(doc, nullptr, src->name, nullptr);
  for (xmlNsPtr ns = src->nsDef; ns; ns = ns->next) {
    xmlNsPtr made = xmlNewNs(node, ns->href, ns->prefix);
    if (src->ns == ns) xmlSetNs(node, made);
  }
  for (xmlAttrPtr a = src->properties; a; a = a->next)
    xmlNewProp(node, a->name, a->children ? a->children->content : BAD_CAST "");
  for (xmlNodePtr c = src->children; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE)
      xmlAddChild(node, Rebuild(doc, c));
    else if (c->type == XML_TEXT_NODE)
      xmlNodeAddContent(node, c->content);
  }
  return node;
}
}  // namespace detail

// The tree of `model` built again element by element, attribute by attribute
// with bare libxml2 calls, then serialised: what writing that document costs
// without the program's model and rules. Returns the text's size.
inline std::size_t BuildAndSerialise(xmlDocPtr model) {
  xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
  xmlDocSetRootElement(doc, detail::Rebuild(doc, xmlDocGetRootElement(model)));
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc, &text, &size, "UTF-8");
  xmlFree(text);
  xmlFreeDoc(doc);
  return static_cast<std::size_t>(size);
}

}  // namespace morvela::bench
