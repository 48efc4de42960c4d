#pragma once

// Company 7 entered, with the card and movement writers of the stock tests.
#include "../stock/tst_CardStoreFixture.h"

using MovementCompany = CardCompany;
