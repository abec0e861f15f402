/*
 * Escapes outside text for places in the program's HTML, and reads fragments the way a browser
 * would by parsing them with gumbo as the content of a div (TFragment). Escaping goes byte by byte
 * through Replaced; Escaped and EscapeAngles choose which bytes become references. LinkAddress and
 * ShownCardText build a small fragment and read back gumbo's decoded result. IsSimpleMarkup walks
 * the parsed tree through NodesAllowed, ElementAllowed and AttributeAllowed, and FooterHtml uses
 * it to keep a footer as markup or escape all of it.
 */
#include "pages/UHtmlText.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace korvanta {

namespace {

// A fragment parsed as the content of a div, the place both a card's lines
// and the footer stand in.
class TFragment {
 public:
  explicit TFragment(const std::string& utf8) {
    // FOptions must be set before parsing and must stay alive, because gumbo_destroy_output takes
    // the same options.
    FOptions.fragment_context = GUMBO_TAG_DIV;
    FOutput = gumbo_parse_with_options(&FOptions, utf8.data(), utf8.size());
  }
  ~TFragment() { gumbo_destroy_output(&FOptions, FOutput); }
  TFragment(const TFragment&) = delete;
  TFragment& operator=(const TFragment&) = delete;

  // The fragment's nodes are the children of the root element.
  const GumboVector& Nodes() const { return FOutput->root->v.element.children; }
  // Any parse error counts, even one a browser would recover from silently; IsSimpleMarkup rejects
  // the fragment on it.
  bool HasErrors() const { return FOutput->errors.length > 0; }

 private:
  GumboOptions FOptions = kGumboDefaultOptions;
  GumboOutput* FOutput;
};

const GumboNode* At(const GumboVector& nodes, unsigned int i) {
  return static_cast<const GumboNode*>(nodes.data[i]);
}

// Returns text with each byte that replace names written as its reference.
// No byte of a longer UTF-8 character is ASCII, so none of these can be one.
template <typename TReplace>
std::string Replaced(const std::string& text, TReplace replace) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    const char* reference = replace(c);
    if (reference != nullptr) {
      result += reference;
    } else {
      result += c;
    }
  }
  return result;
}

// Returns text with "&", "<" and ">" written as references, and with quotes:
// also "\"" and "'".
std::string Escaped(const std::string& text, bool quotes) {
  return Replaced(text, [quotes](char c) -> const char* {
    switch (c) {
      case '&':
        return "&amp;";
      case '<':
        return "&lt;";
      case '>':
        return "&gt;";
      case '"':
        // Quotes stay as they are for element content (ShownCardText) and become references only
        // where quotes is true (EscapeHtml).
        return quotes ? "&quot;" : nullptr;
      case '\'':
        return quotes ? "&#39;" : nullptr;
      default:
        return nullptr;
    }
  });
}

bool AttributeAllowed(GumboTag tag, const GumboAttribute& attribute) {
  const std::string name = attribute.name;
  if (name == "title") return true;
  if (tag == GUMBO_TAG_A) {
    // A link keeps an href only with an http or https address, so a javascript: or relative
    // address rejects the whole fragment.
    return name == "target" || (name == "href" && IsWebUrl(attribute.value));
  }
  if (tag == GUMBO_TAG_FONT) return name == "color" || name == "face" || name == "size";
  return false;
}

bool ElementAllowed(const GumboElement& element) {
  static const GumboTag kAllowed[] = {GUMBO_TAG_A,    GUMBO_TAG_B,      GUMBO_TAG_I,  GUMBO_TAG_U,
                                      GUMBO_TAG_EM,   GUMBO_TAG_STRONG, GUMBO_TAG_BR, GUMBO_TAG_P,
                                      GUMBO_TAG_SPAN, GUMBO_TAG_FONT};
  // Elements in the SVG or MathML namespaces are rejected even when their tag matches one in the
  // list.
  if (element.tag_namespace != GUMBO_NAMESPACE_HTML ||
      std::find(std::begin(kAllowed), std::end(kAllowed), element.tag) == std::end(kAllowed)) {
    return false;
  }
  for (unsigned int i = 0; i < element.attributes.length; ++i) {
    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
    if (!AttributeAllowed(element.tag, *attribute)) return false;
  }
  return true;
}

bool NodesAllowed(const GumboVector& nodes) {
  for (unsigned int i = 0; i < nodes.length; ++i) {
    const GumboNode* node = At(nodes, i);
    switch (node->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_WHITESPACE:
        break;
      case GUMBO_NODE_ELEMENT:
        // Children are checked recursively, so an allowed element cannot wrap a disallowed one.
        if (!ElementAllowed(node->v.element) || !NodesAllowed(node->v.element.children)) {
          return false;
        }
        break;
      default:  // comments, CDATA, templates
        return false;
    }
  }
  return true;
}

}  // namespace

std::string EscapeAngles(const std::string& text) {
  return Replaced(text, [](char c) -> const char* {
    return c == '<' ? "&lt;" : c == '>' ? "&gt;" : nullptr;
  });
}

std::string EscapeHtml(const std::string& text) {
  return Escaped(text, true);
}

bool IsWebUrl(const std::string& url) {
  auto startsWith = [&url](const char* scheme) {
    const std::size_t length = std::strlen(scheme);
    return url.size() >= length &&
           std::equal(scheme, scheme + length, url.begin(), [](char a, char b) {
             return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
           });
  };
  return startsWith("http://") || startsWith("https://");
}

std::string LinkAddress(const std::string& url) {
  // Raw quotes become &quot; so the url cannot close the attribute early; gumbo then reads them
  // back as quotes.
  const std::string quoted = Replaced(url, [](char c) { return c == '"' ? "&quot;" : nullptr; });
  const TFragment fragment("<a href=\"" + quoted + "\"></a>");
  // The built fragment starts with this a element, and its href is the one written above.
  const GumboNode* link = At(fragment.Nodes(), 0);
  const GumboAttribute* href = gumbo_get_attribute(&link->v.element.attributes, "href");
  return href->value;
}

std::string ShownCardText(const std::string& cardHtml) {
  // Without a "<" the fragment is text alone; a "<" would start a tag.
  const TFragment fragment(EscapeAngles(cardHtml));
  std::string shown;
  const GumboVector& nodes = fragment.Nodes();
  for (unsigned int i = 0; i < nodes.length; ++i) {
    const GumboNode* node = At(nodes, i);
    if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE) {
      // Gumbo has already decoded references here, so for example "A&amp;B" comes out as "A&B".
      shown += node->v.text.text;
    }
  }
  static const std::string kNoBreakSpace = "\xC2\xA0";
  std::string serialised;
  std::size_t pos = 0;
  // Each no-break space is written as &nbsp; and the text between is escaped without quotes, as
  // innerHTML serialises it. For example, "x&nbsp;&lt;y" is read as text and comes back unchanged.
  for (std::size_t found; (found = shown.find(kNoBreakSpace, pos)) != std::string::npos;
       pos = found + kNoBreakSpace.size()) {
    serialised += Escaped(shown.substr(pos, found - pos), false) + "&nbsp;";
  }
  serialised += Escaped(shown.substr(pos), false);
  return serialised;
}

bool IsSimpleMarkup(const std::string& html) {
  const TFragment fragment(html);
  return !fragment.HasErrors() && NodesAllowed(fragment.Nodes());
}

std::string FooterHtml(const std::string& footer) {
  // All or nothing: one disallowed element or attribute escapes the whole footer, so its allowed
  // tags show as text too.
  return IsSimpleMarkup(footer) ? footer : EscapeHtml(footer);
}

}  // namespace korvanta
