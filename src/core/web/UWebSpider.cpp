#include "web/UWebSpider.h"

#include <curl/curl.h>
#include <strings.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>

#include "web/UCodePage.h"

using korvanta::DecodeFetchedUtf8;
using korvanta::TGbkBytes;
using korvanta::Utf8FromGbk;

namespace {

const char kUserAgent[] = "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
const char kWebProtocols[] = "http,https";

struct TCurlCleanup {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using TCurlHandle = std::unique_ptr<CURL, TCurlCleanup>;

bool HasPrefixIgnoringCase(const std::string& text, const char* prefix) {
  const std::size_t length = std::char_traits<char>::length(prefix);
  return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// What one fetch has received. libcurl reports the headers of every response
// on the way (redirects, interim answers); only the last one's are kept.
struct TTransfer {
  std::size_t FMaxBodyBytes = 0;
  std::string FHeaders;
  std::string FBody;
  bool FOverLimit = false;
  long FStatus = 0;
  bool FHasLocation = false;
  std::string FLocation;
  // The headers of the answer that libcurl will not follow further are all
  // in; from here on a failure is a read that broke off part way.
  bool FFinalHeadersDone = false;
  // A failure inside a callback (out of memory) cannot cross libcurl; it is
  // kept here and thrown again once the handle is cleaned up.
  std::exception_ptr FFailure;
};

void TakeHeaderLine(TTransfer& transfer, const char* data, std::size_t bytes) {
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();

  if (HasPrefixIgnoringCase(line, "HTTP/")) {
    transfer.FHeaders.clear();
    transfer.FStatus = 0;
    std::size_t space = line.find(' ');
    if (space != std::string::npos) transfer.FStatus = std::atol(line.c_str() + space + 1);
    transfer.FHasLocation = false;
    transfer.FFinalHeadersDone = false;
  } else if (HasPrefixIgnoringCase(line, "Location:") &&
             line.find_first_not_of(" \t", 9) != std::string::npos) {
    transfer.FHasLocation = true;
    transfer.FLocation = line.substr(line.find_first_not_of(" \t", 9));
  }
  // Every line is passed on ended by CR LF, whatever the server ended it with.
  transfer.FHeaders += line + "\r\n";
  if (line.empty()) {
    const bool interim = transfer.FStatus / 100 == 1;
    const bool followed = transfer.FStatus / 100 == 3 && transfer.FHasLocation;
    transfer.FFinalHeadersDone = !interim && !followed;
  }
}

// Returning less than offered makes libcurl stop the transfer.
std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<TTransfer*>(user);
  try {
    TakeHeaderLine(transfer, data, size * count);
    return size * count;
  } catch (...) {
    transfer.FFailure = std::current_exception();
    return 0;
  }
}

std::size_t OnBodyBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<TTransfer*>(user);
  const std::size_t bytes = size * count;
  if (bytes > transfer.FMaxBodyBytes - transfer.FBody.size()) {
    transfer.FOverLimit = true;
    return 0;
  }
  try {
    transfer.FBody.append(data, bytes);
    return bytes;
  } catch (...) {
    transfer.FFailure = std::current_exception();
    return 0;
  }
}

// Returns address with every space, control byte and DEL percent-encoded
// ("%20", "%0A", "%7F"). libcurl refuses these raw, and a request line cannot
// carry them; a keyword encoder lets DEL through. Every other byte is sent
// as it stands.
std::string EscapeForRequestLine(const std::string& address) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string result;
  for (char c : address) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) {
      result += '%';
      result += kHex[byte >> 4];
      result += kHex[byte & 0x0F];
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace

// libcurl's share interface holding the connection cache of one fetcher,
// and the multi handle its fetches run in, which another thread can wake to
// stop a fetch. The lock keeps the cache whole should a fetcher ever be used
// from two threads.
struct TwebSpider::TConnectionCache {
  TConnectionCache() : FShare(curl_share_init()), FMulti(curl_multi_init()) {
    if (FShare == nullptr) return;
    curl_share_setopt(FShare, CURLSHOPT_LOCKFUNC, Lock);
    curl_share_setopt(FShare, CURLSHOPT_UNLOCKFUNC, Unlock);
    curl_share_setopt(FShare, CURLSHOPT_USERDATA, this);
    if (curl_share_setopt(FShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK) {
      curl_share_cleanup(FShare);
      FShare = nullptr;
    }
  }
  TConnectionCache(const TConnectionCache&) = delete;
  TConnectionCache& operator=(const TConnectionCache&) = delete;
  ~TConnectionCache() {
    if (FMulti != nullptr) curl_multi_cleanup(FMulti);
    if (FShare != nullptr) curl_share_cleanup(FShare);
  }

  static void Lock(CURL*, curl_lock_data, curl_lock_access, void* cache) {
    static_cast<TConnectionCache*>(cache)->FMutex.lock();
  }
  static void Unlock(CURL*, curl_lock_data, void* cache) {
    static_cast<TConnectionCache*>(cache)->FMutex.unlock();
  }

  std::mutex FMutex;
  CURLSH* FShare;  // null when libcurl could not make one: every fetch connects anew
  CURLM* FMulti;   // null when libcurl could not make one: no fetch can be made
};

namespace {

// Runs the transfer of curl in multi until it ends or stopped is set (and
// multi woken); returns how it ended, CURLE_ABORTED_BY_CALLBACK when stopped.
CURLcode Perform(CURLM* multi, CURL* curl, const std::atomic<bool>& stopped) {
  if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode code = CURLE_FAILED_INIT;
  int running = 1;
  while (running > 0) {
    if (stopped.load()) {
      code = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    if (running > 0 && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
  }
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl) code = message->data.result;
  }
  curl_multi_remove_handle(multi, curl);
  return code;
}

}  // namespace

TwebSpider::TwebSpider(TFetchLimits limits)
    : FLimits(limits), FConnections(std::make_unique<TConnectionCache>()) {}

TwebSpider::~TwebSpider() = default;

std::string TwebSpider::GetPage(const std::string& address, bool includeHeaders) {
  // Anything but a web address is refused before libcurl sees it, so that no
  // scheme guessing or other protocol can open a connection.
  FLastOutcome = TFetchOutcome();
  FLastOutcome.FAddress = address;
  if (!HasPrefixIgnoringCase(address, "http://") && !HasPrefixIgnoringCase(address, "https://")) {
    FLastOutcome.FKind = TFetchKind::AddressRefused;
    return std::string();
  }
  if (FStopped.load()) {
    FLastOutcome.FKind = TFetchKind::Stopped;
    return std::string();
  }
  TCurlHandle handle(curl_easy_init());
  if (!handle || FConnections->FMulti == nullptr) {
    FLastOutcome.FKind = TFetchKind::Failed;
    return std::string();
  }
  CURL* curl = handle.get();

  TTransfer transfer;
  transfer.FMaxBodyBytes = FLimits.FMaxBodyBytes;
  const std::string url = EscapeForRequestLine(address);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // "/./" and "/../" go out as built
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, FLimits.FMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, FLimits.FConnectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, FLimits.FLowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, FLimits.FLowSpeedSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, FLimits.FTotalSeconds);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FLimits.FMaxBodyBytes));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeaderLine);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBodyBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (FConnections->FShare != nullptr) curl_easy_setopt(curl, CURLOPT_SHARE, FConnections->FShare);
  char message[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);

  const CURLcode code = Perform(FConnections->FMulti, curl, FStopped);
  // A kept connection has no connect time of its own: that the request
  // went out says the connection was there.
  long requestBytes = 0;
  curl_easy_getinfo(curl, CURLINFO_REQUEST_SIZE, &requestBytes);
  curl_off_t microseconds = 0;
  curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &microseconds);
  // A redirect to a scheme other than http and https is refused with the
  // code that an answer which is no HTTP also gives.
  const bool redirectRefused = code == CURLE_UNSUPPORTED_PROTOCOL && transfer.FStatus / 100 == 3 &&
                               transfer.FHasLocation &&
                               transfer.FLocation.find("://") != std::string::npos &&
                               !HasPrefixIgnoringCase(transfer.FLocation, "http://") &&
                               !HasPrefixIgnoringCase(transfer.FLocation, "https://");
  FLastOutcome = CurlFetchOutcome(address,
                                  {code, message, transfer.FStatus, transfer.FOverLimit,
                                   redirectRefused, requestBytes > 0, microseconds},
                                  FLimits);
  handle.reset();
  if (transfer.FFailure) std::rethrow_exception(transfer.FFailure);
  if (transfer.FOverLimit || code == CURLE_FILESIZE_EXCEEDED || code == CURLE_ABORTED_BY_CALLBACK)
    return std::string();
  if (code != CURLE_OK && !transfer.FFinalHeadersDone) return std::string();
  return includeHeaders ? transfer.FHeaders + transfer.FBody : std::move(transfer.FBody);
}

void TwebSpider::Stop() {
  FStopped = true;
  if (FConnections->FMulti != nullptr) curl_multi_wakeup(FConnections->FMulti);
}

std::string TwebSpider::GetPageUtf8(const std::string& address) {
  FLastOutcome = TFetchOutcome();
  FLastOutcome.FAddress = address;
  std::string text;
  if (!DecodeFetchedUtf8(GetPage(address, false), text)) {
    if (!FLastOutcome.Failed()) FLastOutcome.FKind = TFetchKind::NotUtf8;
  }
  return text;
}

std::string TwebSpider::GetPageGbk(const std::string& address) {
  return Utf8FromGbk(TGbkBytes{GetPage(address, false)});
}
