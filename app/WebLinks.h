#pragma once

// The web pages the "A propos" group opens, and the forum's name.
namespace WebLinks {

constexpr const char* kObdSite = "https://fr.wikipedia.org/wiki/On-board_diagnostics";
constexpr const char* kForumThread = "https://www.forum-auto.com/";
constexpr const char* kForumName = "Forum Auto";

}  // namespace WebLinks
