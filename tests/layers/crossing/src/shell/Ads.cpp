#include "sdk/native/NativeServices.h"
#include "sdk/admob/MobileAds.h"
