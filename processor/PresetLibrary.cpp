/*
 * Holds the table of shipped presets and answers lookups by id, category and sample name. The
 * constructor copies the rows into entries, then builds an id map, one list per category and one
 * list of everything, all holding pointers into entries. The lists are sorted once, there, with a
 * natural order that ignores case and compares digit runs as numbers. After construction the
 * lookups only read, and they return pointers or references that are valid as long as the library
 * itself.
 */
#include "processor/PresetLibrary.h"

#include "processor/PlatformFolders.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

namespace
{
// One preset as plain text literals. The rows are filled by position, so the field order here has
// to match the column order of the table below and the order in which makeBuiltInTable passes the
// fields on.
struct BuiltInRow
{
    // Projects save this id and find their preset again by it, so it has to stay the same once
    // shipped and be unique within the table.
    const char* id;
    // The sort key, which can change without breaking saved projects. It does move the preset in
    // the lists, and the first name in sorted order is the start-up preset: "1deepsub" here, as
    // its digit sorts before letters.
    const char* name;
    // Spelled as in getCategories; another spelling would get a list of its own that no listed
    // category leads to.
    const char* category;
    // Compared with the file name from an old state's sample path, and not unique: "C5.wav"
    // appears in more than one row.
    const char* sampleName;
    // Filled in every row, as is c4File.
    const char* mainFile;
    const char* c4File;
    // Empty for "Core", which has no c7File either.
    const char* c6File;
    // The column most often empty, for example in "Afterhours" and "Amsterdam".
    const char* c7File;
};

// The shipped presets, in table order. Every zone file is named after the id; an empty name
// marks a zone that was never recorded.
const BuiltInRow builtInRows[] = {
    { "ps_edb789b1", "1deepsub",          "Sustain", "C5.wav", "ps_edb789b1.flac", "ps_edb789b1_c4.flac", "ps_edb789b1_c6.flac", "ps_edb789b1_c7.flac" },
    { "ps_5aab4e85", "Afterhours",        "5th",     "C5.wav", "ps_5aab4e85.flac", "ps_5aab4e85_c4.flac", "ps_5aab4e85_c6.flac", "" },
    { "ps_9cf6a2e5", "Afterparty",        "Sustain", "C5.wav", "ps_9cf6a2e5.flac", "ps_9cf6a2e5_c4.flac", "ps_9cf6a2e5_c6.flac", "ps_9cf6a2e5_c7.flac" },
    { "ps_48935903", "Amsterdam",         "Organ",   "C5.wav", "ps_48935903.flac", "ps_48935903_c4.flac", "ps_48935903_c6.flac", "" },
    { "ps_f887f78a", "Amsterdam Grooves", "Sustain", "C5.wav", "ps_f887f78a.flac", "ps_f887f78a_c4.flac", "ps_f887f78a_c6.flac", "ps_f887f78a_c7.flac" },
    { "ps_47a1dff5", "Backroom",          "5th",     "C5.wav", "ps_47a1dff5.flac", "ps_47a1dff5_c4.flac", "ps_47a1dff5_c6.flac", "ps_47a1dff5_c7.flac" },
    { "ps_8948a63a", "Backstage",         "Sustain", "C5.wav", "ps_8948a63a.flac", "ps_8948a63a_c4.flac", "ps_8948a63a_c6.flac", "ps_8948a63a_c7.flac" },
    { "ps_017e29f5", "Baker",             "5th",     "C5.wav", "ps_017e29f5.flac", "ps_017e29f5_c4.flac", "ps_017e29f5_c6.flac", "ps_017e29f5_c7.flac" },
    { "ps_9d8aadeb", "Baking",            "Reso",    "C5.wav", "ps_9d8aadeb.flac", "ps_9d8aadeb_c4.flac", "ps_9d8aadeb_c6.flac", "ps_9d8aadeb_c7.flac" },
    { "ps_bd6adc81", "Basement",          "5th",     "C5.wav", "ps_bd6adc81.flac", "ps_bd6adc81_c4.flac", "ps_bd6adc81_c6.flac", "ps_bd6adc81_c7.flac" },
    { "ps_d550936d", "Bassline Bully",    "Sustain", "C5.wav", "ps_d550936d.flac", "ps_d550936d_c4.flac", "ps_d550936d_c6.flac", "" },
    { "ps_add72ff0", "Beach Club",        "Reese",   "C5.wav", "ps_add72ff0.flac", "ps_add72ff0_c4.flac", "ps_add72ff0_c6.flac", "ps_add72ff0_c7.flac" },
    { "ps_091123c7", "Begging",           "Knock",   "C5.wav", "ps_091123c7.flac", "ps_091123c7_c4.flac", "ps_091123c7_c6.flac", "ps_091123c7_c7.flac" },
    { "ps_93438614", "Belly",             "Reso",    "C5.wav", "ps_93438614.flac", "ps_93438614_c4.flac", "ps_93438614_c6.flac", "ps_93438614_c7.flac" },
    { "ps_09e90bc9", "Crumble",           "Pluck",   "C5.wav", "ps_09e90bc9.flac", "ps_09e90bc9_c4.flac", "ps_09e90bc9_c6.flac", "ps_09e90bc9_c7.flac" },
    { "ps_3e4282c8", "Dark Current",      "Organ",   "C5.wav", "ps_3e4282c8.flac", "ps_3e4282c8_c4.flac", "ps_3e4282c8_c6.flac", "ps_3e4282c8_c7.flac" },
    { "ps_60f1de45", "Blue Hour",         "5th",     "C5.wav", "ps_60f1de45.flac", "ps_60f1de45_c4.flac", "ps_60f1de45_c6.flac", "ps_60f1de45_c7.flac" },
    { "ps_55b87802", "Boiler",            "5th",     "C5.wav", "ps_55b87802.flac", "ps_55b87802_c4.flac", "ps_55b87802_c6.flac", "ps_55b87802_c7.flac" },
    { "ps_d234ab41", "Bounce",            "Sustain", "C5.wav", "ps_d234ab41.flac", "ps_d234ab41_c4.flac", "ps_d234ab41_c6.flac", "ps_d234ab41_c7.flac" },
    { "ps_35a4b9de", "GRAVEL",            "Sustain", "C5.wav", "ps_35a4b9de.flac", "ps_35a4b9de_c4.flac", "ps_35a4b9de_c6.flac", "ps_35a4b9de_c7.flac" },
    { "ps_cff7c04f", "Carrier",           "Pluck",   "C5.wav", "ps_cff7c04f.flac", "ps_cff7c04f_c4.flac", "ps_cff7c04f_c6.flac", "ps_cff7c04f_c7.flac" },
    { "ps_4d90db48", "PEBBLE",            "Pluck",   "C5.wav", "ps_4d90db48.flac", "ps_4d90db48_c4.flac", "ps_4d90db48_c6.flac", "" },
    { "ps_dcba9f7c", "Catch",             "Reso",    "C5.wav", "ps_dcba9f7c.flac", "ps_dcba9f7c_c4.flac", "ps_dcba9f7c_c6.flac", "ps_dcba9f7c_c7.flac" },
    { "ps_2e0c78c2", "Chapel",            "Organ",   "C5.wav", "ps_2e0c78c2.flac", "ps_2e0c78c2_c4.flac", "ps_2e0c78c2_c6.flac", "ps_2e0c78c2_c7.flac" },
    { "ps_90707d37", "Church",            "Organ",   "C5.wav", "ps_90707d37.flac", "ps_90707d37_c4.flac", "ps_90707d37_c6.flac", "ps_90707d37_c7.flac" },
    { "ps_4344acff", "Paper Plane",       "Pluck",   "C5.wav", "ps_4344acff.flac", "ps_4344acff_c4.flac", "ps_4344acff_c6.flac", "ps_4344acff_c7.flac" },
    { "ps_9d3b576b", "Classic",           "Pluck",   "C5.wav", "ps_9d3b576b.flac", "ps_9d3b576b_c4.flac", "ps_9d3b576b_c6.flac", "ps_9d3b576b_c7.flac" },
    { "ps_744226ba", "Close Company",     "Sustain", "C5.wav", "ps_744226ba.flac", "ps_744226ba_c4.flac", "ps_744226ba_c6.flac", "ps_744226ba_c7.flac" },
    { "ps_c1b97217", "Cluster",           "Sustain", "C5.wav", "ps_c1b97217.flac", "ps_c1b97217_c4.flac", "ps_c1b97217_c6.flac", "ps_c1b97217_c7.flac" },
    { "ps_b2258167", "Cocktail",          "Sustain", "C5.wav", "ps_b2258167.flac", "ps_b2258167_c4.flac", "ps_b2258167_c6.flac", "" },
    { "ps_b8850d57", "Collision",         "Pluck",   "C5.wav", "ps_b8850d57.flac", "ps_b8850d57_c4.flac", "ps_b8850d57_c6.flac", "ps_b8850d57_c7.flac" },
    { "ps_aa369839", "Core",              "FM",      "C5.wav", "ps_aa369839.flac", "ps_aa369839_c4.flac", "",                    "" },
    { "ps_711749a6", "Deep Floor",        "Sustain", "C5.wav", "ps_711749a6.flac", "ps_711749a6_c4.flac", "ps_711749a6_c6.flac", "ps_711749a6_c7.flac" },
    { "ps_f6bac19e", "Deep Pocket",       "5th",     "C5.wav", "ps_f6bac19e.flac", "ps_f6bac19e_c4.flac", "ps_f6bac19e_c6.flac", "ps_f6bac19e_c7.flac" },
    { "ps_1088c167", "Deep Tech",         "Reso",    "C5.wav", "ps_1088c167.flac", "ps_1088c167_c4.flac", "ps_1088c167_c6.flac", "" },
    { "ps_19e56934", "Deeper",            "Knock",   "C5.wav", "ps_19e56934.flac", "ps_19e56934_c4.flac", "ps_19e56934_c6.flac", "" },
    { "ps_03fe8dfb", "Detroit",           "Pluck",   "C5.wav", "ps_03fe8dfb.flac", "ps_03fe8dfb_c4.flac", "ps_03fe8dfb_c6.flac", "ps_03fe8dfb_c7.flac" },
    { "ps_f4cfb16c", "Detune",            "FM",      "C5.wav", "ps_f4cfb16c.flac", "ps_f4cfb16c_c4.flac", "ps_f4cfb16c_c6.flac", "ps_f4cfb16c_c7.flac" },
    { "ps_f1b9b8a4", "Dirty Secret",      "Reso",    "C5.wav", "ps_f1b9b8a4.flac", "ps_f1b9b8a4_c4.flac", "ps_f1b9b8a4_c6.flac", "" },
    { "ps_0b6af2ca", "Distorted",         "Knock",   "C5.wav", "ps_0b6af2ca.flac", "ps_0b6af2ca_c4.flac", "ps_0b6af2ca_c6.flac", "ps_0b6af2ca_c7.flac" },
    { "ps_ee074db4", "Drie Nul Drie",     "Acid",    "C5.wav", "ps_ee074db4.flac", "ps_ee074db4_c4.flac", "ps_ee074db4_c6.flac", "ps_ee074db4_c7.flac" },
    { "ps_8dc56734", "Friendly Fire",     "Reese",   "C5.wav", "ps_8dc56734.flac", "ps_8dc56734_c4.flac", "ps_8dc56734_c6.flac", "ps_8dc56734_c7.flac" },
    { "ps_592729ba", "Sway",              "Sustain", "C5.wav", "ps_592729ba.flac", "ps_592729ba_c4.flac", "ps_592729ba_c6.flac", "" },
    { "ps_ce8706de", "Gehaktbal",         "Sustain", "C5.wav", "ps_ce8706de.flac", "ps_ce8706de_c4.flac", "ps_ce8706de_c6.flac", "ps_ce8706de_c7.flac" },
    { "ps_f97802dd", "Guest List",        "FM",      "C5.wav", "ps_f97802dd.flac", "ps_f97802dd_c4.flac", "ps_f97802dd_c6.flac", "" },
    { "ps_b24c69d5", "Harlem",            "Pluck",   "C5.wav", "ps_b24c69d5.flac", "ps_b24c69d5_c4.flac", "ps_b24c69d5_c6.flac", "ps_b24c69d5_c7.flac" },
    { "ps_b9292bda", "Ibiza",             "Reese",   "C5.wav", "ps_b9292bda.flac", "ps_b9292bda_c4.flac", "ps_b9292bda_c6.flac", "ps_b9292bda_c7.flac" },
    { "ps_4e01de3d", "itsgettinglate",    "Pluck",   "C5.wav", "ps_4e01de3d.flac", "ps_4e01de3d_c4.flac", "ps_4e01de3d_c6.flac", "ps_4e01de3d_c7.flac" },
    { "ps_49b2eea7", "Jupiter",           "Sustain", "C5.wav", "ps_49b2eea7.flac", "ps_49b2eea7_c4.flac", "ps_49b2eea7_c6.flac", "ps_49b2eea7_c7.flac" },
    { "ps_7223a4b7", "Knock Out",         "Knock",   "C5.wav", "ps_7223a4b7.flac", "ps_7223a4b7_c4.flac", "ps_7223a4b7_c6.flac", "" },
    { "ps_7e4276ef", "Knocking",          "Knock",   "C5.wav", "ps_7e4276ef.flac", "ps_7e4276ef_c4.flac", "ps_7e4276ef_c6.flac", "ps_7e4276ef_c7.flac" },
    { "ps_211f8d62", "Long Shadow",       "Sustain", "C5.wav", "ps_211f8d62.flac", "ps_211f8d62_c4.flac", "ps_211f8d62_c6.flac", "ps_211f8d62_c7.flac" },
    { "ps_a2bbc21e", "Latch",             "Pluck",   "C5.wav", "ps_a2bbc21e.flac", "ps_a2bbc21e_c4.flac", "ps_a2bbc21e_c6.flac", "ps_a2bbc21e_c7.flac" },
    { "ps_d1f8b896", "Low Orbit",         "FM",      "C5.wav", "ps_d1f8b896.flac", "ps_d1f8b896_c4.flac", "ps_d1f8b896_c6.flac", "ps_d1f8b896_c7.flac" },
    { "ps_636b7a4b", "Low Society",       "5th",     "C5.wav", "ps_636b7a4b.flac", "ps_636b7a4b_c4.flac", "ps_636b7a4b_c6.flac", "ps_636b7a4b_c7.flac" },
    { "ps_73f4618e", "Low tide",          "FM",      "C5.wav", "ps_73f4618e.flac", "ps_73f4618e_c4.flac", "ps_73f4618e_c6.flac", "" },
    { "ps_e5ff385c", "Relay 9",           "Organ",   "C5.wav", "ps_e5ff385c.flac", "ps_e5ff385c_c4.flac", "ps_e5ff385c_c6.flac", "ps_e5ff385c_c7.flac" },
    { "ps_2ac19bcd", "Stardust",          "Organ",   "C5.wav", "ps_2ac19bcd.flac", "ps_2ac19bcd_c4.flac", "ps_2ac19bcd_c6.flac", "ps_2ac19bcd_c7.flac" },
    { "ps_419bc415", "Midnight",          "FM",      "C5.wav", "ps_419bc415.flac", "ps_419bc415_c4.flac", "ps_419bc415_c6.flac", "" },
    { "ps_94b46090", "Meadow",            "Sustain", "C5.wav", "ps_94b46090.flac", "ps_94b46090_c4.flac", "ps_94b46090_c6.flac", "ps_94b46090_c7.flac" },
    { "ps_eae11277", "Driftwood",         "Sustain", "C5.wav", "ps_eae11277.flac", "ps_eae11277_c4.flac", "ps_eae11277_c6.flac", "ps_eae11277_c7.flac" },
    { "ps_940c0f31", "Nasty",             "5th",     "C5.wav", "ps_940c0f31.flac", "ps_940c0f31_c4.flac", "ps_940c0f31_c6.flac", "ps_940c0f31_c7.flac" },
    { "ps_e8cd0981", "Nightshift",        "5th",     "C5.wav", "ps_e8cd0981.flac", "ps_e8cd0981_c4.flac", "ps_e8cd0981_c6.flac", "ps_e8cd0981_c7.flac" },
    { "ps_f23d959d", "Nostalgie",         "Pluck",   "C5.wav", "ps_f23d959d.flac", "ps_f23d959d_c4.flac", "ps_f23d959d_c6.flac", "ps_f23d959d_c7.flac" },
    { "ps_7be2a006", "Oldschool",         "Acid",    "C5.wav", "ps_7be2a006.flac", "ps_7be2a006_c4.flac", "ps_7be2a006_c6.flac", "ps_7be2a006_c7.flac" },
    { "ps_21211420", "One More",          "Sustain", "C5.wav", "ps_21211420.flac", "ps_21211420_c4.flac", "ps_21211420_c6.flac", "ps_21211420_c7.flac" },
    { "ps_734cc99e", "Outer Limits",      "FM",      "C5.wav", "ps_734cc99e.flac", "ps_734cc99e_c4.flac", "ps_734cc99e_c6.flac", "" },
    { "ps_89b3fdcb", "Ping Pong",         "Pluck",   "C5.wav", "ps_89b3fdcb.flac", "ps_89b3fdcb_c4.flac", "ps_89b3fdcb_c6.flac", "ps_89b3fdcb_c7.flac" },
    { "ps_d69a3c16", "Piston",            "Pluck",   "C5.wav", "ps_d69a3c16.flac", "ps_d69a3c16_c4.flac", "ps_d69a3c16_c6.flac", "ps_d69a3c16_c7.flac" },
    { "ps_c28b33fe", "Pocket",            "Organ",   "C5.wav", "ps_c28b33fe.flac", "ps_c28b33fe_c4.flac", "ps_c28b33fe_c6.flac", "ps_c28b33fe_c7.flac" },
    { "ps_b1a547b9", "Pulsar",            "Pluck",   "C5.wav", "ps_b1a547b9.flac", "ps_b1a547b9_c4.flac", "ps_b1a547b9_c6.flac", "ps_b1a547b9_c7.flac" },
    { "ps_e9574f9f", "Rave Reese",        "Reese",   "C5.wav", "ps_e9574f9f.flac", "ps_e9574f9f_c4.flac", "ps_e9574f9f_c6.flac", "ps_e9574f9f_c7.flac" },
    { "ps_b7b81343", "River",             "Reese",   "C5.wav", "ps_b7b81343.flac", "ps_b7b81343_c4.flac", "ps_b7b81343_c6.flac", "ps_b7b81343_c7.flac" },
    { "ps_9fcb22b9", "Rock Solid",        "Organ",   "C5.wav", "ps_9fcb22b9.flac", "ps_9fcb22b9_c4.flac", "ps_9fcb22b9_c6.flac", "ps_9fcb22b9_c7.flac" },
    { "ps_b71ac893", "Rooftop",           "FM",      "C5.wav", "ps_b71ac893.flac", "ps_b71ac893_c4.flac", "ps_b71ac893_c6.flac", "ps_b71ac893_c7.flac" },
    { "ps_4bd5f243", "Room Service",      "5th",     "C5.wav", "ps_4bd5f243.flac", "ps_4bd5f243_c4.flac", "ps_4bd5f243_c6.flac", "" },
    { "ps_7cf4b22f", "Side Hustle",       "FM",      "C5.wav", "ps_7cf4b22f.flac", "ps_7cf4b22f_c4.flac", "ps_7cf4b22f_c6.flac", "" },
    { "ps_187f9b7e", "Smooth",            "Sustain", "C5.wav", "ps_187f9b7e.flac", "ps_187f9b7e_c4.flac", "ps_187f9b7e_c6.flac", "" },
    { "ps_5c4b54ad", "Snapback",          "Pluck",   "C5.wav", "ps_5c4b54ad.flac", "ps_5c4b54ad_c4.flac", "ps_5c4b54ad_c6.flac", "ps_5c4b54ad_c7.flac" },
    { "ps_2e0a7326", "Socket",            "Pluck",   "C5.wav", "ps_2e0a7326.flac", "ps_2e0a7326_c4.flac", "ps_2e0a7326_c6.flac", "ps_2e0a7326_c7.flac" },
    { "ps_a0d8b779", "Starless",          "Pluck",   "C5.wav", "ps_a0d8b779.flac", "ps_a0d8b779_c4.flac", "ps_a0d8b779_c6.flac", "ps_a0d8b779_c7.flac" },
    { "ps_10cd4470", "Velvet",            "5th",     "C5.wav", "ps_10cd4470.flac", "ps_10cd4470_c4.flac", "ps_10cd4470_c6.flac", "ps_10cd4470_c7.flac" },
    { "ps_7f0b77ce", "Stinger",           "Acid",    "C5.wav", "ps_7f0b77ce.flac", "ps_7f0b77ce_c4.flac", "ps_7f0b77ce_c6.flac", "ps_7f0b77ce_c7.flac" },
    { "ps_51d67cb8", "Sub Culture",       "Organ",   "C5.wav", "ps_51d67cb8.flac", "ps_51d67cb8_c4.flac", "ps_51d67cb8_c6.flac", "ps_51d67cb8_c7.flac" },
    { "ps_55b30b44", "Sub Zero",          "FM",      "C5.wav", "ps_55b30b44.flac", "ps_55b30b44_c4.flac", "ps_55b30b44_c6.flac", "" },
    { "ps_90a72473", "Submarine",         "FM",      "C5.wav", "ps_90a72473.flac", "ps_90a72473_c4.flac", "ps_90a72473_c6.flac", "" },
    { "ps_342bcc30", "Subwoof",           "Sustain", "C5.wav", "ps_342bcc30.flac", "ps_342bcc30_c4.flac", "ps_342bcc30_c6.flac", "ps_342bcc30_c7.flac" },
    { "ps_f6a04e96", "Sunrise Session",   "FM",      "C5.wav", "ps_f6a04e96.flac", "ps_f6a04e96_c4.flac", "ps_f6a04e96_c6.flac", "ps_f6a04e96_c7.flac" },
    { "ps_419eca3a", "Swing Theory",      "Sustain", "C5.wav", "ps_419eca3a.flac", "ps_419eca3a_c4.flac", "ps_419eca3a_c6.flac", "" },
    { "ps_6b38e0d6", "Third Gear",        "Reso",    "C5.wav", "ps_6b38e0d6.flac", "ps_6b38e0d6_c4.flac", "ps_6b38e0d6_c6.flac", "" },
    { "ps_eda0527f", "Lantern",           "Organ",   "C5.wav", "ps_eda0527f.flac", "ps_eda0527f_c4.flac", "ps_eda0527f_c6.flac", "ps_eda0527f_c7.flac" },
    { "ps_38b926a3", "Grindstone",        "Pluck",   "C5.wav", "ps_38b926a3.flac", "ps_38b926a3_c4.flac", "ps_38b926a3_c6.flac", "ps_38b926a3_c7.flac" },
    { "ps_785ee316", "Towards",           "Pluck",   "C5.wav", "ps_785ee316.flac", "ps_785ee316_c4.flac", "ps_785ee316_c6.flac", "ps_785ee316_c7.flac" },
    { "ps_ea65baea", "Tremor",            "FM",      "C5.wav", "ps_ea65baea.flac", "ps_ea65baea_c4.flac", "ps_ea65baea_c6.flac", "ps_ea65baea_c7.flac" },
    { "ps_e9000afa", "Tunnel Vision",     "FM",      "C5.wav", "ps_e9000afa.flac", "ps_e9000afa_c4.flac", "ps_e9000afa_c6.flac", "ps_e9000afa_c7.flac" },
    { "ps_dc894036", "Underground",       "Pluck",   "C5.wav", "ps_dc894036.flac", "ps_dc894036_c4.flac", "ps_dc894036_c6.flac", "" },
    { "ps_31aa4089", "Void",              "Pluck",   "C5.wav", "ps_31aa4089.flac", "ps_31aa4089_c4.flac", "ps_31aa4089_c6.flac", "" },
    { "ps_bef6b28e", "Warmer",            "Sustain", "C5.wav", "ps_bef6b28e.flac", "ps_bef6b28e_c4.flac", "ps_bef6b28e_c6.flac", "ps_bef6b28e_c7.flac" },
    { "ps_4c76e4e7", "Whomb",             "Knock",   "C5.wav", "ps_4c76e4e7.flac", "ps_4c76e4e7_c4.flac", "ps_4c76e4e7_c6.flac", "ps_4c76e4e7_c7.flac" },
};

// Lower-cases one character for comparing names. Only the low 16 bits are kept, so characters
// above U+FFFF compare by that part of their code. towlower follows the process's C locale, which
// means the folding of letters outside ASCII can differ between hosts.
juce::juce_wchar foldCase (juce::juce_wchar c)
{
    return (juce::juce_wchar) (std::uint16_t) std::towlower ((wint_t) (c & 0xffff));
}

// Turns the literal rows into entries that own their strings. juce::String expects plain ASCII
// from a char pointer, so names in the table have to keep to ASCII.
std::vector<PresetEntry> makeBuiltInTable()
{
    std::vector<PresetEntry> table;
    table.reserve (std::size (builtInRows));

    // Filled by position: as each value is text, two swapped columns would still compile and the
    // wrong zone file would be used.
    for (const auto& row : builtInRows)
        table.push_back ({ row.id, row.name, row.category, row.sampleName,
                           row.mainFile, row.c4File, row.c6File, row.c7File });

    return table;
}
} // namespace

// Delegates to the constructor below, so the built-in table and a table passed in are indexed by
// the same code.
PresetLibrary::PresetLibrary() : PresetLibrary (makeBuiltInTable()) {}

// entries is never changed after this, so the pointers taken here stay valid.
PresetLibrary::PresetLibrary (std::vector<PresetEntry> table) : entries (std::move (table))
{
    // The loop variable has to be a reference. With a copy, the addresses taken below would point
    // at a local that is gone after each pass.
    for (const auto& entry : entries)
    {
        // With a repeated id the later row replaces the earlier one in this map, while both stay
        // in the sorted list.
        byId[entry.id] = &entry;

        // An entry without a category can still be found by id and in the full list, but it
        // creates no list under an empty name.
        if (entry.category.isNotEmpty())
            byCategory[entry.category].push_back (&entry);

        sortedEntries.push_back (&entry);
    }

    // Needed because table order is not name order: "Crumble" stands before "Blue Hour" in the
    // table. std::sort promises no particular order for names that compare equal.
    std::sort (sortedEntries.begin(), sortedEntries.end(), naturalLess);

    // Each list was filled in table order, so it needs its own sort with the same rule as the full
    // list.
    for (auto& category : byCategory)
        std::sort (category.second.begin(), category.second.end(), naturalLess);
}

const PresetEntry* PresetLibrary::findById (const juce::String& id) const
{
    // find is used rather than the index operator, which would insert an empty entry for an
    // unknown id and is not available in a const method.
    const auto found = byId.find (id);
    return found != byId.end() ? found->second : nullptr;
}

const PresetLibrary::EntryList& PresetLibrary::getPresetsInCategory (const juce::String& category) const
{
    // Gives an unknown category something to refer to. The method returns a reference, so the
    // empty list has to outlive the call; being static, it does.
    static const EntryList none;

    const auto found = byCategory.find (category);
    return found != byCategory.end() ? found->second : none;
}

// The fixed list of category names, in an order of its own rather than alphabetical. It is not
// derived from the table, so a row with a new category also needs its name added here.
const juce::StringArray& PresetLibrary::getCategories()
{
    // Built on the first call and shared by later ones, which is why a reference can be returned.
    static const juce::StringArray categories { "Sustain", "Pluck", "Acid", "Reese", "Organ",
                                                "Knock",   "FM",    "5th",  "Reso" };
    return categories;
}

// Finds the preset an old state meant by its sample file name. A name that fits several presets
// cannot tell them apart, so it gives nullptr just like a name that fits none; asking the built-in
// table for "C5.wav" is such a case. The caller then leaves the current preset in place.
const PresetEntry* PresetLibrary::findUniqueBySampleName (const juce::String& fileName) const
{
    const PresetEntry* match = nullptr;

    for (const auto& entry : entries)
    {
        // Case is ignored, so "c5.WAV" and "C5.wav" count as the same file.
        if (entry.sampleName.equalsIgnoreCase (fileName))
        {
            // A second hit settles the answer, so the scan stops without looking at the rest.
            if (match != nullptr)
                return nullptr;

            match = &entry;
        }
    }

    return match;
}

// Asked afresh on each call rather than stored. The result may be a folder that does not exist, so
// a caller has to expect missing files.
juce::File PresetLibrary::getPresetsFolder() { return PlatformFolders::getPresetsFolder(); }

// Limited to 0 to 9 so that digit runs can be compared by length and character code. Digits of
// other scripts are treated as ordinary characters.
bool isAsciiDigit (juce::juce_wchar c) noexcept { return c >= '0' && c <= '9'; }

// Brings digit runs to one form before they are compared: "007" becomes "7", and "10" stays as it
// is.
juce::String stripLeadingZeros (const juce::String& digits)
{
    const auto stripped = digits.trimCharactersAtStart ("0");
    // A run of zeros alone trims to nothing and is returned as "0", so "000" and "0" count as the
    // same number.
    return stripped.isEmpty() ? juce::String ("0") : stripped;
}

// Compares two names and returns -1, 0 or 1. Digit runs count as numbers and other characters are
// compared one by one without case. "Relay 9" comes before "Relay 10": the texts match up to the
// digits, then 9 has fewer digits than 10. A result of 0 does not mean identical text, since
// "Relay 9" and "relay 09" also compare equal.
int naturalCompare (const juce::String& a, const juce::String& b)
{
    // Handled before the loop, which relies on i standing on a character at the start of each
    // pass. The check at the end of the loop keeps that true for later passes.
    if (a.isEmpty())
        return b.isEmpty() ? 0 : -1;

    auto i = a.getCharPointer();
    auto j = b.getCharPointer();

    // Each pass consumes either one character or one whole digit run from both names, so the loop
    // ends when the shorter name runs out at the latest.
    for (;;)
    {
        // Here i still has characters, so b is a beginning of a and sorts first: "Deeper" against
        // "Deep" returns 1.
        if (j.isEmpty())
            return 1;

        const auto x = *i;
        const auto y = *j;

        // Both sides must be at a digit. A digit against a letter is decided by character code
        // below, which puts "1deepsub" (49) before "Afterhours" (97 once folded).
        if (isAsciiDigit (x) && isAsciiDigit (y))
        {
            // The starts are kept because i and j move on to the ends of their runs, and both
            // positions are needed to cut out the digits.
            const auto runA = i;
            const auto runB = j;

            // The end of the text is not a digit, so the scan also stops there.
            while (isAsciiDigit (*i))
                ++i;

            while (isAsciiDigit (*j))
                ++j;

            // The numbers stay text rather than being converted to an integer, so a digit run of
            // any length compares without overflow.
            const auto numberA = stripLeadingZeros (juce::String (runA, i));
            const auto numberB = stripLeadingZeros (juce::String (runB, j));

            // Without leading zeros, the number with more digits is the larger one: 12 against 9
            // has lengths 2 and 1 and returns 1.
            if (numberA.length() != numberB.length())
                return numberA.length() < numberB.length() ? -1 : 1;

            // At equal length, text order is numeric order: "19" is below "21" because 1 is below
            // 2. Equal numbers decide nothing, and the comparison goes on after both runs.
            if (numberA != numberB)
                return numberA.compare (numberB) < 0 ? -1 : 1;
        }
        else
        {
            // Folding to lower case also affects punctuation: an underscore (95) sorts before "Z",
            // which is compared as "z" (122).
            const auto lowerX = foldCase (x);
            const auto lowerY = foldCase (y);

            // The first difference decides. "Knock Out" comes before "Knocking", because the space
            // (32) is below "i" (105).
            if (lowerX != lowerY)
                return lowerX < lowerY ? -1 : 1;

            // Steps over a whole character, not a single byte, so names with multi-byte characters
            // stay in step. The digit branch has already moved both pointers past their runs.
            ++i;
            ++j;
        }

        // When a ends first it sorts first: "Deep" against "Deeper" returns -1. If both end
        // together the names are equal.
        if (i.isEmpty())
            return j.isEmpty() ? 0 : -1;
    }
}

// The order used for the sorted lists. Equal names give false in both directions, as std::sort
// requires. Both pointers are dereferenced without a check, so neither may be null.
bool naturalLess (const PresetEntry* x, const PresetEntry* y)
{
    return naturalCompare (x->name, y->name) < 0;
}
