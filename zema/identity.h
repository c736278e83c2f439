// The player's identity: a name of 13 characters and a 17-digit user id
// (date and time it was made plus a random part), and the small text
// helpers that format them.
#pragma once

#include <span>
#include <string_view>

#include "engine/host/text.h"  // String

namespace zema {

// The text MyName gives while no name has been entered.
inline constexpr std::u16string_view kUnsetName = u"Enter Name   ";
// The length of the name as MyName gives it.
inline constexpr size_t kNameChars = kUnsetName.size();

// Sets ZEMA_AllowName.
int AllowName(int flag);
// A fresh identity: the name "Name" and an id from the local date and time.
int NewUser();
// The name as exactly 13 characters ("Enter Name   " while unset).
String MyName();
// The same characters written into `out`, for a caller that must not
// allocate; returns the view of `out`.
std::u16string_view WriteMyName(std::span<char16_t, kNameChars> out);
// The user id as exactly 17 decimal digits.
String MyUserID();

// The first n characters (all but the last -n for negative n).
String Left(std::u16string_view text, int n);
// The last n characters (n >= 1).
String Right(std::u16string_view text, int n);
// text right-justified to n characters with pad repeated in front.
String rstr(std::u16string_view text, int n, std::u16string_view pad);

}  // namespace zema
