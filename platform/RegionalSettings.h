#pragma once

// The decimal separator of the user's regional settings; '.' when it is not
// a single Latin-1 character.
char DecimalSeparator();
