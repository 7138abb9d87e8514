#include "platform/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <optional>
#include <type_traits>

namespace platform {

namespace {

constexpr long HttpConnectTimeoutMs = 5000;
constexpr long HttpTotalTimeoutMs = 15000;

// libcurl is opened at the first request instead of being linked: the
// request is made only when the user turned the version check on, while the
// library and the TLS, Kerberos, LDAP and SSH libraries it brings would be
// loaded and relocated at every start (a tenth of the program's memory).
struct TCurlApi {
    decltype(&curl_easy_init) EasyInit = nullptr;
    decltype(&curl_easy_setopt) EasySetopt = nullptr;
    decltype(&curl_easy_perform) EasyPerform = nullptr;
    decltype(&curl_easy_getinfo) EasyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) EasyCleanup = nullptr;
    decltype(&curl_slist_append) SlistAppend = nullptr;
    decltype(&curl_slist_free_all) SlistFreeAll = nullptr;
};

std::optional<TCurlApi> OpenCurl()
{
    void* Library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!Library)
        return std::nullopt;
    const auto Load = [Library](auto& Function, const char* Name) {
        Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(Library, Name));
        return Function != nullptr;
    };
    TCurlApi Api;
    decltype(&curl_global_init) GlobalInit = nullptr;
    if (!Load(GlobalInit, "curl_global_init") || !Load(Api.EasyInit, "curl_easy_init") ||
        !Load(Api.EasySetopt, "curl_easy_setopt") || !Load(Api.EasyPerform, "curl_easy_perform") ||
        !Load(Api.EasyGetinfo, "curl_easy_getinfo") || !Load(Api.EasyCleanup, "curl_easy_cleanup") ||
        !Load(Api.SlistAppend, "curl_slist_append") || !Load(Api.SlistFreeAll, "curl_slist_free_all"))
        return std::nullopt;
    GlobalInit(CURL_GLOBAL_DEFAULT);
    return Api;
}

// Null when the library cannot be opened; the request then fails as any
// other failure does.
const TCurlApi* Curl()
{
    static const std::optional<TCurlApi> Api = OpenCurl();
    return Api ? &*Api : nullptr;
}

struct THttpBody {
    QByteArray Data;
    bool TooLarge = false;
};

size_t HttpWriteBody(char* Ptr, size_t Size, size_t Count, void* User)
{
    auto* body = static_cast<THttpBody*>(User);
    const size_t n = Size * Count;
    if (body->Data.size() + qsizetype(n) > HttpMaxBodySize) {
        body->TooLarge = true;
        return 0; // makes curl abort the transfer
    }
    body->Data.append(Ptr, qsizetype(n));
    return n;
}

struct TCurlDeleter {
    void operator()(CURL* c) const { Curl()->EasyCleanup(c); }
};
struct TSListDeleter {
    void operator()(curl_slist* l) const { Curl()->SlistFreeAll(l); }
};

} // namespace

QByteArray HttpGet(const String& Url, const THttpHeaders& Headers)
{
    const TCurlApi* Api = Curl();
    if (!Api)
        return {};
    std::unique_ptr<CURL, TCurlDeleter> curl(Api->EasyInit());
    if (!curl)
        return {};

    // curl adds "Accept: */*" of its own unless told otherwise; only the
    // caller's headers go out.
    bool hasAccept = false;
    std::unique_ptr<curl_slist, TSListDeleter> list;
    auto append = [&list, Api](const QByteArray& line) {
        curl_slist* grown = Api->SlistAppend(list.get(), line.constData());
        if (!grown)
            return false;
        list.release();
        list.reset(grown);
        return true;
    };
    for (const THttpHeader& h : Headers) {
        const QByteArray name = h.Name.trimmed().toLatin1();
        if (name.isEmpty())
            continue;
        if (name.compare("Accept", Qt::CaseInsensitive) == 0)
            hasAccept = true;
        // "Name;" sends a header with an empty value; "Name:" would drop it.
        const QByteArray value = h.Value.toLatin1();
        if (!append(value.isEmpty() ? name + ';' : name + ": " + value))
            return {};
    }
    if (!hasAccept && !append("Accept:"))
        return {};

    const QByteArray url = Url.toUtf8();
    THttpBody body;
    CURL* c = curl.get();
    Api->EasySetopt(c, CURLOPT_URL, url.constData());
    Api->EasySetopt(c, CURLOPT_PROTOCOLS_STR, "http");
    Api->EasySetopt(c, CURLOPT_HTTPGET, 1L);
    Api->EasySetopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    Api->EasySetopt(c, CURLOPT_PROXY, "");
    Api->EasySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    Api->EasySetopt(c, CURLOPT_HTTPHEADER, list.get());
    Api->EasySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, HttpConnectTimeoutMs);
    Api->EasySetopt(c, CURLOPT_TIMEOUT_MS, HttpTotalTimeoutMs);
    // No signals: the resolver time-out must not use SIGALRM in a GUI program.
    Api->EasySetopt(c, CURLOPT_NOSIGNAL, 1L);
    Api->EasySetopt(c, CURLOPT_WRITEFUNCTION, HttpWriteBody);
    Api->EasySetopt(c, CURLOPT_WRITEDATA, &body);

    if (Api->EasyPerform(c) != CURLE_OK || body.TooLarge)
        return {};
    long status = 0;
    Api->EasyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300)
        return {};
    return body.Data;
}

} // namespace platform
