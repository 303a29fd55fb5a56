#pragma once
// The Updates and Support pages of the options overlay: the player's front end to the update
// service, and the ways to reach support. The actions are plain functions; the draw functions
// only show the state and call them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "port/options/options_file.h"
#include "port/updates/update_service.h"

namespace velkor::options {

// Who gives support and where: values of this build.
inline constexpr const char* kSupportProvider = "the Velkor Zenvar port team";
inline constexpr const char* kSupportInvite = "https://discord.gg/velkor-zenvar";
inline constexpr const char* kSupportAddress = "support@velkor-zenvar.org";
inline constexpr const char* kReleaseRepository = "github.com/velkor-zenvar/releases";

// The program's way to make its update service (it links the release service it talks to).
using UpdateServiceFactory = std::function<std::unique_ptr<updates::Service>()>;
void set_update_service_factory(UpdateServiceFactory factory);
std::unique_ptr<updates::Service> make_update_service();

// ASCII letters, digits, '-' and '.' stay; every other byte becomes "%XX" (upper-case hex).
std::string encode_mail_subject(std::string_view text);
// "mailto:<address>?subject=" with the encoded "Velkor Zenvar <edition> Native <version> support".
std::string compose_support_mail(const std::string& installed_version, const std::string& edition);

// The automatic check: saved at once; turning it on starts a check. On an error the option is
// put back and the sentence returned; without an options file it stays as set for this run and
// the sentence says it could not be saved.
std::string set_update_auto_check(Options& options, updates::Service* service, bool on);
// Writes the install (or rollback) request and ends the game through a quit event, so that the
// launcher can go on; the sentence of a failure is returned.
std::string confirm_install(updates::Service& service);
std::string confirm_rollback(updates::Service& service);

// Support: open the invite or a mail draft, or copy either, on the main thread; the outcome
// becomes the Support page's status line.
void open_support_invite();
void copy_support_invite();
void open_support_mail(const std::string& installed_version, const std::string& edition);
void copy_support_address();
std::string support_status_text();

// The pages, drawn inside the settings window's content region (present thread).
void draw_updates_page(Options& options, updates::Service* service,
                       const std::function<void(std::string)>& set_status_text);
void draw_support_page(const updates::Service* service);

}  // namespace velkor::options
