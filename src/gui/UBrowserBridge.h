// TBrowserBridge: the bridge between the program and the page shown in one
// embedded browser. The browser answers scripts asynchronously, so elements
// are read as a snapshot: one script call reads every element a step needs,
// and the step goes on in its callback, working on that snapshot. Writes are
// scripts that run in the order they were issued.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QWebEngineView;
class QString;

// What the program reads of an element.
struct TElementState {
  std::string FValue;      // the value attribute: the current text of an input
  bool FChecked = false;   // the state of a checkbox
  std::string FInnerHtml;  // the current content as HTML
};

// The elements of a page as one script call found them, by id.
struct TPageSnapshot {
  std::map<std::string, TElementState> FElements;
};

// Which elements a snapshot reads, by id.
struct TElementQuery {
  std::vector<std::string> FIds;
};

class TBrowserBridge {
 public:
  using TSnapshotHandler = std::function<void(const TPageSnapshot& page)>;

  // The browser is not owned; it belongs to the window that holds it.
  explicit TBrowserBridge(QWebEngineView* browser);
  TBrowserBridge(const TBrowserBridge&) = delete;
  TBrowserBridge& operator=(const TBrowserBridge&) = delete;

  // Shows html as the browser's document, served as UTF-8 (which the
  // browser takes over any charset its meta tag declares). Returns at once; the browser's
  // loadFinished tells when it shows.
  void LoadHtml(const std::string& html);

  // Returns the bytes LoadHtml hands to the browser: html split into lines at
  // CR LF, lone CR and lone LF (a zero byte ends it), each line followed by
  // CR LF, bytes unchanged, no byte-order mark. An empty text gives no bytes.
  static std::string DocumentBytes(const std::string& html);

  // Reads the elements of query in one script call and calls then with the
  // snapshot. Never calls then if the page goes away first, or if the script
  // cannot run in the page as it is.
  void ReadElements(const TElementQuery& query, TSnapshotHandler then) const;

  // Returns the state of the first element with id in page, or nullptr (none).
  const TElementState* GetElement(const TPageSnapshot& page, const std::string& id) const;

  // Replaces the content of the element id with html; no element, no change.
  void SetInnerHtml(const std::string& id, const std::string& html);

  // Appends html to the end of the element id's content without rewriting
  // what it holds, so the cost does not grow with that content.
  void AppendHtml(const std::string& id, const std::string& html);

  // A mark after a card's content: its text, and the number of the
  // card it leads to when clicked (0: none).
  struct TMark {
    std::string FId;  // the element it goes in
    std::string FText;
    std::int32_t FLeadsTo = 0;
    // A job status mark: the element shows one at a time.
    bool FStatus = false;
  };

  // Appends to the element of each mark's id an element of class "jobMark"
  // holding its text as text, after what the element holds: a link that
  // shows the card it leads to (the page's showCard), else a span. A status
  // mark takes the place of the status mark the element held. An id without
  // an element is passed over.
  void AppendMarks(const std::vector<TMark>& marks);

  // Removes from the page every mark whose text is text.
  void RemoveMarks(const std::string& text);

  // Sets the value of each input of values (id, text) and the state of
  // each checkbox of checks (id, ticked); an id without an element is passed
  // over.
  void FillInputs(const std::vector<std::pair<std::string, std::string>>& values,
                  const std::vector<std::pair<std::string, bool>>& checks);

  // Inserts after the element of each id its html, as its next
  // sibling; an id without an element is passed over. One script for all.
  void InsertAfter(const std::vector<std::pair<std::string, std::string>>& htmlById);

  // Shows, of the result panel's cards, those numbered shown, in that order,
  // and hides the others; ids and contents stay, no card moves. Only the
  // cards and groups whose state or place changes are touched.
  // REQUIRES: the shown cards of a group (CardGroupsHtml) follow one another
  // in shown, as Sift's answers keep them.
  void ShowCardsOnly(const std::vector<std::int32_t>& shown);

  // Makes a right click on a result card send command as the card's links
  // send theirs: the card's number into "hdIndex", then a navigation to the
  // command's URL. Holds for every document the browser shows from now on.
  void SendCardCommandOnRightClick(const std::string& command);

  // Sets the display style of the element id, e.g. "block".
  void SetDisplay(const std::string& id, const std::string& display);

 private:
  void RunScript(const QString& script);

  QWebEngineView* FBrowser;
};
