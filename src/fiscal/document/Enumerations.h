#pragma once
// Every enumeration of the fiscal documents: the ones shared by all document
// kinds and the NF-e / NFC-e ones.
//
// Include as: #include "fiscal/document/Enumerations.h"

#include "fiscal/document/EnumerationsDFe.h"
#include "fiscal/document/EnumerationsNFe.h"
