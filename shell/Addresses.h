#pragma once

// The outside addresses the program opens or asks.
namespace Addresses {
inline constexpr const char *kOrderPage = "https://store.quillmark.com/?QMLUMENOR&lang=en";
inline constexpr const char *kWebSite = "https://www.quillmark.com/";
inline constexpr const char *kAuthorMail = "mailto:lumenor@quillmark.com";
inline constexpr const char *kDownloadPage = "https://www.quillmark.com/lumenor/download.html";
inline constexpr const char *kUpdateFeed = "https://www.quillmark.com/Updates/lumenor.xml";
} // namespace Addresses
