#pragma once
// Every widget kind in one include.
#include "stage/ui/Button.h"
#include "stage/ui/ImageView.h"
#include "stage/ui/Layout.h"
#include "stage/ui/ListView.h"
#include "stage/ui/LoadingBar.h"
#include "stage/ui/PageView.h"
#include "stage/ui/ScrollView.h"
#include "stage/ui/TableView.h"
#include "stage/ui/Text.h"
#include "stage/ui/Widget.h"
