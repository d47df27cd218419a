// The fields of the main window and its devices, timers, menus and windows: one row a field,
// with its kind, initial text or caption, colours, state and place (twips). The state model
// declares one member per row and registers it by name; the view lays the window out from it.
// Initializers name FieldInit members in their declared order.
#pragma once

// Each of these short names stands for a whole designated initializer, not for a value, so it
// comes first in its row: kind is the first member of FieldInit, and C++ rejects designators that
// are out of declared order. For the same reason .text comes before .back, .value before .left,
// and .parent before .toolTip. A text field raises Change only when its text becomes different.
// The overdue box starts as "60", so setText("60") runs nothing while setText("45") runs its
// Change handler. Logic that needs the handler to run for an unchanged text must call it another
// way.
#define PP_TF .kind = pinplot::FieldKind::TextField
// A label's .text is its caption, and setCaption raises no event, so logic may rewrite a label
// without starting a chain of handlers. Label is also the kind FieldInit has by default: a row
// that left its kind out would still compile and quietly become a label. Where a row gives no
// .back or .fore, the value 0xFFFFFFFF stays and asks for the kind's own colour. That is different
// from 0xFFFFFF, which is an explicit white. A .tag is text even when it looks like a number, as
// with the "0" of TelnetActiveLabel, so it compares with a string.
#define PP_LB .kind = pinplot::FieldKind::Label
// A check box keeps its state in .value, 0 or 1, and a row that leaves it out starts unchecked.
// Click is raised by a change of value, whether a person or the logic makes it. The row of
// autoassigncheckbox starts at 1, so setValue(1) at first runs nothing, while setValue(0) runs the
// Click handler just as a person's click would. A starting value given here runs no handler, since
// handlers are installed on a field that already exists; whatever must follow from the starting
// value has to be applied separately.
#define PP_CB .kind = pinplot::FieldKind::CheckBox
// An option button needs a .group in its row, because setting one to true clears the others of the
// same group. Without it the button falls into group 0 together with whatever else was left there,
// and unrelated choices would clear each other. No option row in either list sets .value, so each
// group starts with nothing chosen until the logic or a person picks one. Code that reads a group
// has to allow for that state. Picking one from the logic raises Click, so it also runs what the
// person's choice would run.
#define PP_OB .kind = pinplot::FieldKind::OptionButton
// A command button does its work through a handler for Event::Click, which onClick installs when
// the procedure takes only the context. Since a second handler for the same event throws
// std::logic_error, a button has one owner, and another subsystem that must react to it uses
// alsoOn. Rows with .visible = false or .enabled = false depend on logic to show or enable them
// later. A button can need both: exportarchive starts hidden and disabled, so making it visible
// alone would leave it unusable.
#define PP_BT .kind = pinplot::FieldKind::CommandButton
// A menu entry has no place or size: its position comes from .parent and from the order of the
// rows, so moving a row moves the entry in its menu. .value is its check mark, and setChecked
// raises no event. Unlike option buttons, entries have no group that clears the others.
// textsize100 starts checked, so choosing textsize150 has to uncheck it explicitly or both would
// show a mark. The keys taken are Ctrl+A, E, M, N, O, S, T and U, and F1; a new .shortcut needs a
// free one. The & in a caption precedes its access letter.
#define PP_MN .kind = pinplot::FieldKind::MenuEntry
// A timer's .interval is in milliseconds, so 60000 is one minute and 250 a quarter of a second.
// FieldInit has enabled set to true by default, so a timer that must wait for its subsystem has to
// say .enabled = false; leaving that out would have it start enabled. Timer2 is the one timer that
// starts enabled, and its row says so explicitly. A tick raises Event::Timer, which does nothing
// on a timer without a handler or reaction.
#define PP_TM .kind = pinplot::FieldKind::Timer
// A frame holds the fields that name it as .parent, but their .left and .top still count from the
// window and not from the frame. FrameMapPostOptions is at 12480, 3120 and its first option at
// 12600, 3240, which puts the option 120 twips in from each edge. Moving a frame therefore means
// changing the rows of the fields it holds by the same amount. Moving it 240 to the left makes the
// pair 12240 and 12360; changing the frame alone would leave its options outside their place.
#define PP_FR .kind = pinplot::FieldKind::Frame
// The file list shares FrameFileSelection with the folder list above it. Its row gives no folder,
// file name or pattern, because FieldInit has no members for them; they are set later through
// setPath, setFileName and setPattern. Nothing in the row ties it to the folder list either, so a
// change of folder reaches it only when logic passes the path on.
#define PP_FL .kind = pinplot::FieldKind::FileList
// Setting a folder list to a different folder raises Change, whether the logic or a person does
// it, while setting the folder it already shows raises nothing. The Change handler is thus the
// natural place to carry the new path to the file list. A handler that sets the same path back on
// this field does not start itself again.
#define PP_DL .kind = pinplot::FieldKind::DirList
// A window's .text is its title. A secondary window says .visible = false in its row, because
// FieldInit makes fields visible by default and the window would otherwise be open from the start.
// Its .width and .height bound the controls that name it as .parent, so a control added near an
// edge may need a larger window. Form3 is 5415 wide, for example, and its second column of speeds
// ends at 2880 + 2295 = 5175. A .windowState of 2 starts a window maximised.
#define PP_FM .kind = pinplot::FieldKind::Form
// A device row carries its kind alone, so everything else keeps the FieldInit defaults: an empty
// text and a place and size of 0. It is in the list so that the device is a member with a
// registered name like any other field, and not because there is something to lay out.
#define PP_DV .kind = pinplot::FieldKind::Device

// Option groups.
#define PP_MAPPROGRAM 1
// Group numbers must differ from one another, since choosing an option clears the others with the
// same number. Map program and display format are separate questions: choosing Street Atlas clears
// the other options of group 1 and leaves the display format in group 2 as it was. If both had the
// same number, picking a format would clear the map program. The speed dialog takes 3 further
// down, so a new group starts at 4, and 0 is what a row without .group gets.
#define PP_DISPLAYFORMAT 2

// The list is expanded with a macro passed as X, which receives the field's name as a bare
// identifier and then its initializers. Rows differ in how many they have, so X must be variadic.
// A .parent takes the address of another field by its plain name, so that name must be in scope
// wherever the initializers are used; each holder's row comes before the rows that name it.
// Remarks inside must use the block form: the backslash joins the lines first, so a double-slash
// comment would swallow every row after it. Nothing may follow the backslash on its line.
#define PINPLOT_FIELDS(X)                                                                                    \
  /* windows */                                                                                              \
  X(pinplotMDIForm1, PP_FM, .text = "PINPLOT  gps conversion program          Version 2.21", .back = 0x008080, \
    .windowState = 2)                                                                                        \
  X(Form1, PP_FM, .text = "See MDIFORM", .back = 0x008080, .width = 14952, .height = 11868)                  \
  X(Form2, PP_FM, .text = "Unit slots", .visible = false, .width = 6360, .height = 5280)                     \
  X(Form3, PP_FM, .text = "TNC speed", .visible = false, .width = 5415, .height = 3135)                      \
  X(Form4Config, PP_FM, .text = "General configuration", .visible = false, .width = 4800, .height = 3600)    \
  X(Form5Message, PP_FM, .text = "Reply to a message", .visible = false, .width = 7455, .height = 2415)      \
  /* the status board's addresses and the first as a QR code, for a phone's camera */                         \
  X(FormStatusBoard, PP_FM, .text = "Status board", .visible = false, .width = 5400, .height = 6840)        \
  /* the program's help pages, shown by the help key and pgmhelp */                                          \
  X(pgmhelpwindow, PP_FM, .text = "Pinplot program HELP", .visible = false, .width = 11250, .height = 10500) \
  /* devices */                                                                                              \
  X(MSComm1, PP_DV)                                                                                          \
  X(Winsock1, PP_DV)                                                                                         \
  /* timers */                                                                                               \
  X(Timer1, PP_TM, .enabled = false, .interval = 60000)                                                      \
  X(Timer2, PP_TM, .enabled = true, .interval = 60000)                                                       \
  X(Timer3, PP_TM, .enabled = false, .interval = 30000)                                                      \
  /* the telnet connection's watch: silence on a live line, and the next automatic attempt */                \
  X(TelnetSilenceTimer, PP_TM, .enabled = false, .interval = 5000)                                           \
  X(TelnetRetryTimer, PP_TM, .enabled = false, .interval = 5000)                                             \
  /* the KISS TNC connection over TCP: the time limit of an attempt, and the next automatic attempt */        \
  X(KissConnectTimer, PP_TM, .enabled = false, .interval = 30000)                                            \
  X(KissRetryTimer, PP_TM, .enabled = false, .interval = 5000)                                               \
  /* a KISS TNC on the com port that went away is looked for at this pace until it is back */               \
  X(ComPortReopenTimer, PP_TM, .enabled = false, .interval = 2000)                                           \
  /* a unit's emergency blinks in its last-heard box: half a second lit, half a second dark */              \
  X(EmergencyBlinkTimer, PP_TM, .enabled = false, .interval = 500)                                           \
  /* the status board looks this often whether the page's picture of the slots changed */                \
  X(StatusBoardTimer, PP_TM, .enabled = false, .interval = 250)                                             \
  /* messages: retries and time-outs are looked at this often while one of ours is pending */               \
  X(MessageRetryTimer, PP_TM, .enabled = false, .interval = 1000)                                            \
  /* TAK: the heartbeat that sends every unit again, and the links' attempts */                               \
  X(TakHeartbeatTimer, PP_TM, .enabled = false, .interval = 60000)                                           \
  X(TakMeshRetryTimer, PP_TM, .enabled = false, .interval = 5000)                                            \
  X(TakStreamConnectTimer, PP_TM, .enabled = false, .interval = 30000)                                       \
  X(TakStreamRetryTimer, PP_TM, .enabled = false, .interval = 5000)                                          \
  /* top strip */                                                                                            \
  X(INcomport, PP_LB, .text = "IN com port", .left = 240, .top = 120, .width = 1335, .height = 255)          \
  X(incomingdata, PP_TF, .text = "incomingdata (incoming data from com port)", .back = 0xC0C0C0,             \
    .left = 1680, .top = 120, .width = 10095, .height = 285,                                                 \
    .toolTip = "The last line received. Light blue: from a TNC (serial or KISS); pink: from APRS-IS.")       \
  X(LabelTelnetData, PP_LB, .text = "Telnet Data", .back = 0xFF80FF, .enabled = false, .left = 11880,        \
    .top = 0, .width = 975, .height = 240,                                                                   \
    .toolTip = "The colour of a line received from the APRS-IS server.")                                     \
  X(LabelComData, PP_LB, .text = "Com Data", .back = 0x80FFFF, .enabled = false, .left = 11850, .top = 240,  \
    .width = 975, .height = 240, .toolTip = "The colour of a line received from the serial port.")           \
  X(exitbutton, PP_BT, .text = "EXIT program", .left = 13200, .top = 0, .width = 945, .height = 375,         \
    .toolTip = "Ends Pinplot, after asking.")                                                                \
  X(HiddenButton, PP_BT, .left = 14160, .top = 0, .width = 855, .height = 615)                               \
  X(PGMmessage, PP_TF, .text = "PGMmessage", .back = 0xFFFF00, .locked = true, .left = 1680, .top = 480,     \
    .width = 4815, .height = 285, .toolTip = "What Pinplot is doing, and its warnings.")                     \
  X(LabelProgramStatus, PP_LB, .text = "Program Status", .left = 240, .top = 480, .width = 1335, .height = 255) \
  X(LabelHoldMouse, PP_LB, .text = "Hold mouse over any object for HELP/INFO.", .left = 6840, .top = 480,    \
    .width = 3495, .height = 240, .bold = true, .italic = true, .toolTip = "Like this.")                     \
  /* slot table header */                                                                                    \
  X(LabelColorAssignment, PP_LB, .text = "Color Assignment", .left = 120, .top = 840, .width = 2055,         \
    .height = 240, .fontSize = 9.6, .bold = true)                                                            \
  X(LabelUnitCallsign, PP_LB, .text = "UNIT callsign", .fore = 0x00C000, .left = 2280, .top = 840,           \
    .width = 1215, .height = 240)                                                                            \
  X(LabelLastHeard, PP_LB, .text = "Last Heard", .left = 2160, .top = 1440, .width = 1335, .height = 240,    \
    .fontSize = 12, .bold = true)                                                                            \
  X(LabelLatLong, PP_LB, .text = "LAT/LONG (Decimal Degs)", .left = 3975, .top = 1440, .width = 2175,        \
    .height = 240, .bold = true)                                                                             \
  X(LabelTacticalName, PP_LB, .text = "Tactical Name", .left = 8100, .top = 1440, .width = 1695,             \
    .height = 240, .fontSize = 12, .bold = true)                                                             \
  X(autoassigncheckbox, PP_CB, .text = "Auto Assign", .value = 1, .left = 240, .top = 1080, .width = 1575,   \
    .height = 255, .toolTip = "Checked: every new station heard takes the next free unit slot.")             \
  X(callsign, PP_TF, .text = "callsign (Station ID)", .back = 0x80FF80, .left = 1920, .top = 1080,           \
    .width = 1815, .height = 285,                                                                            \
    .toolTip = "The station of the last report. Double-click to clear all unit slots.")                      \
  X(miclabel, PP_LB, .text = "Mic-E Detected", .back = 0xFFFF00, .visible = false, .left = 3840,             \
    .top = 960, .width = 1215, .height = 255)                                                                \
  X(TelnetActiveLabel, PP_LB, .text = "TELNET Info", .back = 0xFF80FF, .visible = false, .left = 5160,       \
    .top = 960, .width = 1575, .height = 240, .tag = "0",                                                    \
    .toolTip = "The APRS-IS connection. Double-click to stop it.")                                           \
  X(KissActiveLabel, PP_LB, .text = "KISS Info", .back = 0x80FFFF, .visible = false, .left = 6840,           \
    .top = 960, .width = 2415, .height = 240,                                                                \
    .toolTip = "The KISS TNC connection over TCP. Double-click to stop it.")                                 \
  X(debuglog, PP_LB, .text = "DEBUG LOG IS \"ON\"   see pinplot.log file", .back = 0xFF0000,                 \
    .visible = false, .left = 5520, .top = 1200, .width = 4455, .height = 240, .fontSize = 9.6, .bold = true) \
  X(CaptureAllLabel, PP_LB, .text = "Tracking ALL incoming stations", .back = 0xFFFF00, .visible = false,    \
    .left = 360, .top = 1200, .width = 2535, .height = 240)                                                  \
  X(LabelTrackMovingON, PP_LB, .text = "Tracking Moving/New", .back = 0x80FF80, .visible = false,            \
    .left = 6240, .top = 1440, .width = 1635, .height = 5160, .layer = pinplot::Layer::Behind)               \
  /* below the slots */                                                                                      \
  X(overdue_label, PP_LB, .text = "Overdue Warning after             minutes", .left = 1920, .top = 6600,    \
    .width = 3255, .height = 480)                                                                            \
  X(overdue, PP_TF, .text = "60", .maxLength = 3, .left = 2400, .top = 6840, .width = 375, .height = 240,    \
    .align = pinplot::Align::Centre,                                                                         \
    .toolTip = "Minutes without a report after which a tracked unit is marked overdue (yellow).")            \
  X(CheckTrackOnlyMoving, PP_CB, .text = "Track Only MOVING or NEW stations", .left = 6240, .top = 6600,     \
    .width = 1935, .height = 435,                                                                            \
    .toolTip = "Checked: only reports of units that moved, or are new, go to the map files.")                \
  X(CheckMapTacticalNames, PP_CB, .text = "Map with Tactical Names", .left = 8280, .top = 6600,              \
    .width = 1695, .height = 435,                                                                            \
    .toolTip = "Checked: the map shows the tactical names instead of the callsigns.")                        \
  X(LabelLegendRed, PP_LB, .text = "Red if Heard but NOT MOVING", .back = 0xFF0000, .left = 1920,            \
    .top = 7080, .width = 2535, .height = 240)                                                               \
  X(LabelLegendGray, PP_LB, .text = "Gray if only Minor Movement", .back = 0xC0C0C0, .left = 1920,           \
    .top = 7320, .width = 2535, .height = 240)                                                               \
  X(LabelLegendGreen, PP_LB, .text = "Green if MOVING or NEW", .back = 0x80FF80, .left = 1920, .top = 7560,  \
    .width = 2535, .height = 240)                                                                            \
  X(sendtext, PP_TF, .text = "Type text here to send commands to TNC", .visible = false, .left = 5160,       \
    .top = 7680, .width = 3135, .height = 285, .toolTip = "A command for the TNC; press Send to send it.")   \
  X(Sendkey, PP_BT, .text = "Send", .visible = false, .left = 8400, .top = 7680, .width = 555, .height = 285) \
  X(ctrlC, PP_BT, .text = "Ctrl-C", .visible = false, .left = 9000, .top = 7680, .width = 615, .height = 285) \
  /* current report strip */                                                                                 \
  X(LabelLatitude, PP_LB, .text = "LATITUDE", .left = 1560, .top = 8040, .width = 1095, .height = 240)       \
  X(LabelLongitude, PP_LB, .text = "LONGITUDE", .left = 3720, .top = 8040, .width = 1095, .height = 240)     \
  X(LabelCallsignID, PP_LB, .text = "CALLSIGN / ID", .left = 5640, .top = 8040, .width = 1215, .height = 240) \
  X(LabelColor, PP_LB, .text = "Color", .left = 7200, .top = 8040, .width = 615, .height = 240)              \
  X(latitude, PP_TF, .text = " (latitude)", .back = 0xFFFFFF, .left = 1080, .top = 8280, .width = 1455,      \
    .height = 285, .toolTip = "Latitude of the last report, in decimal degrees.")                            \
  X(northsouth, PP_TF, .text = "N/S    northsouth", .back = 0xFFFFFF, .left = 2640, .top = 8280,             \
    .width = 615, .height = 285)                                                                             \
  X(longitude, PP_TF, .text = "(longitude)", .back = 0xFFFFFF, .left = 3360, .top = 8280, .width = 1575,     \
    .height = 285, .toolTip = "Longitude of the last report, in decimal degrees.")                           \
  X(eastwest, PP_TF, .text = "E/W    eastwest", .back = 0xFFFFFF, .left = 5040, .top = 8280, .width = 495,   \
    .height = 285)                                                                                           \
  X(trackname, PP_TF, .text = "trackname (maptech)", .back = 0x00FFFF, .fore = 0x808080, .left = 5640,       \
    .top = 8280, .width = 2295, .height = 285,                                                               \
    .toolTip = "The name the last report is filed under in the map files.")                                  \
  X(txfstring, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 960, .top = 8640,          \
    .width = 8895, .height = 285)                                                                            \
  X(rxfstring, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 960, .top = 9000,          \
    .width = 8895, .height = 285)                                                                            \
  X(mxfstring, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 960, .top = 9360,          \
    .width = 8895, .height = 285)                                                                            \
  X(wptstring, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 960, .top = 9720,          \
    .width = 8895, .height = 285)                                                                            \
  X(pltstring, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 960, .top = 10080,         \
    .width = 8895, .height = 285)                                                                            \
  X(sa5string, PP_TF, .fore = 0x808080, .visible = false, .locked = true, .left = 3240, .top = 10920,        \
    .width = 6615, .height = 285)                                                                            \
  X(rawgpsdata, PP_TF, .text = "rawgpsdata (Raw Incoming GPS Strings)", .visible = false, .left = 1320,      \
    .top = 11400, .width = 8535, .height = 285)                                                              \
  /* ports and posting */                                                                                    \
  X(importtomapnow, PP_BT, .text = "POST to map NOW", .enabled = false, .left = 10560, .top = 1080,           \
    .width = 1455, .height = 615, .toolTip = "Posts the data files into the map program now.")               \
  X(exportarchiveNotice, PP_LB, .text = "New data: Archive after the import", .back = 0xFFFF00,              \
    .visible = false, .left = 10080, .top = 720, .width = 2175, .height = 315, .layer = pinplot::Layer::Above) \
  X(openportcmd, PP_BT, .text = "Open Port", .enabled = false, .left = 10440, .top = 2040, .width = 1575, .height = 315, \
    .toolTip = "Opens the serial port the TNC is on.")                                                       \
  X(closeportcmd, PP_BT, .text = "Close Port", .left = 10440, .top = 2400, .width = 1575, .height = 315,      \
    .toolTip = "Closes the serial port.")                                                                    \
  X(soundon, PP_CB, .text = "Sound ON", .value = 1, .left = 10560, .top = 2760, .width = 1335, .height = 255, \
    .toolTip = "Checked: a beep for every valid report.")                                                    \
  X(Option2ImportMapTech, PP_OB, .text = "MapTech Terrain Navigator", .group = PP_MAPPROGRAM, .left = 10200, \
    .top = 3240, .width = 2055, .height = 255, .toolTip = "Post to MapTech Terrain Navigator.")              \
  X(Option3ImportMapTechPRO, PP_OB, .text = "MapTech PRO / v6+", .group = PP_MAPPROGRAM, .left = 10200,      \
    .top = 3600, .width = 2055, .height = 255,                                                               \
    .toolTip = "Post to MapTech Terrain Navigator PRO (version 6 and later).")                               \
  X(Option6ImportNatGeoTOPO, PP_OB, .text = "Nat.Geo. TOPO!", .group = PP_MAPPROGRAM, .left = 10200,         \
    .top = 3960, .width = 2055, .height = 255, .toolTip = "Post to National Geographic TOPO!.")              \
  X(Option7LivePostOzi, PP_OB, .text = "OziExplorer LIVE", .group = PP_MAPPROGRAM, .left = 10200,            \
    .top = 4320, .width = 2055, .height = 255,                                                               \
    .toolTip = "Send every position to OziExplorer as it comes in.")                                         \
  X(Option1ImportSA, PP_OB, .text = "Street Atlas", .group = PP_MAPPROGRAM, .left = 10200, .top = 4680,      \
    .width = 2055, .height = 255, .toolTip = "Post to DeLorme Street Atlas.")                                \
  X(Option4ImporttoOtherMaps, PP_OB, .text = "Other map programs", .group = PP_MAPPROGRAM, .left = 10200,    \
    .top = 5040, .width = 2055, .height = 255,                                                               \
    .toolTip = "Write the data files only, for another map program to read.")                                \
  X(Option5ImportDelormeTOPO, PP_OB, .text = "DeLorme TopoUSA", .visible = false, .group = PP_MAPPROGRAM,    \
    .left = 12720, .top = 5760, .width = 1935, .height = 255, .toolTip = "Post to DeLorme TopoUSA.")         \
  X(timedautoimport, PP_CB, .text = "Timed Auto-POST every minute", .enabled = false, .left = 10440,         \
    .top = 5760, .width = 1815, .height = 435,                                                               \
    .toolTip = "Checked: posts to the map program once a minute.")                                           \
  X(detectmice, PP_CB, .text = "Detect Mic-Encoded", .value = 1, .left = 10080, .top = 6360, .width = 2175,  \
    .height = 255, .toolTip = "Decode Mic-E reports, and the $GPGGA and $GPWGT sentences.")                 \
  X(detectnmea, PP_CB, .text = "Detect GPGGA/RMC/WPL", .value = 1, .left = 10080, .top = 6660,               \
    .width = 2175, .height = 255, .toolTip = "Decode NMEA $GPRMC and $GPWPL sentences.")                     \
  X(detectmoving, PP_CB, .text = "Detect aprs @ ", .value = 1, .left = 10080, .top = 6960, .width = 2175,    \
    .height = 255, .toolTip = "Decode APRS position reports with a time (@).")                               \
  X(detectfixed, PP_CB, .text = "Detect aprs  =  and  ! ", .value = 1, .left = 10080, .top = 7260,           \
    .width = 2175, .height = 255, .toolTip = "Decode APRS position reports without a time (= and !).")       \
  X(detectobjects, PP_CB, .text = "Detect objects and items", .value = 1, .left = 10080, .top = 7560,        \
    .width = 2175, .height = 255,                                                                            \
    .toolTip = "Decode APRS objects and items: units placed by name by another station.")                   \
  X(detectGPWGTmic, PP_CB, .text = "Detect gps Mic $GPWGT", .value = 1, .left = 10080, .top = 7860,          \
    .width = 2175, .height = 255, .toolTip = "Kept with the settings; $GPWGT follows Detect Mic-Encoded.")   \
  X(detect3rdparty, PP_CB, .text = "Detect 3rd party } traffic", .enabled = false, .value = 1,               \
    .left = 10080, .top = 8160, .width = 2175, .height = 240)                                                \
  /* far-right column */                                                                                     \
  X(exportarchive, PP_BT, .text = "Archive Data Files", .visible = false, .enabled = false, .left = 12840,   \
    .top = 1080, .width = 1455, .height = 615, .toolTip = "Copies the data files into the data folder.")     \
  X(CoverConfigCmdBox, PP_BT, .text = "Click to Cover the Configuration boxes", .left = 12600, .top = 1920,  \
    .width = 2055, .height = 735, .tag = "Un-Covered", .layer = pinplot::Layer::Above,                       \
    .toolTip = "Covers the configuration boxes, so nobody changes them by mistake.")                         \
  X(ChangeImportPathLabel, PP_LB, .text = "Selected data file format used to Post to map", .left = 12480,    \
    .top = 2760, .width = 2295, .height = 360, .toolTip = "Which data file the map program imports.")        \
  X(FrameMapPostOptions, PP_FR, .text = "", .left = 12480, .top = 3120, .width = 2295,     \
    .height = 1575, .toolTip = "What the map shows of the units.")                                           \
  X(OptionMapPostbyTRACK, PP_OB, .text = "Tracks (all positions)", .group = PP_DISPLAYFORMAT,                \
    .left = 12600, .top = 3240, .width = 2055, .height = 240, .parent = &FrameMapPostOptions,                \
    .toolTip = "Every position of each unit, as a track.")                                                   \
  X(OptionMapPostbyTRACKwLines, PP_OB, .text = "Tracks w/connecting lines", .group = PP_DISPLAYFORMAT,        \
    .left = 12600, .top = 3480, .width = 2055, .height = 240, .parent = &FrameMapPostOptions,                \
    .toolTip = "Every position of each unit, joined by lines.")                                              \
  X(OptionMapPostOnlyCurrent, PP_OB, .text = "Show only current positions", .group = PP_DISPLAYFORMAT,        \
    .left = 12600, .top = 3720, .width = 2055, .height = 240, .parent = &FrameMapPostOptions,                \
    .toolTip = "Only the last position of each unit.")                                                       \
  X(OptionMapPostOnlyCurrentWithCallsigns, PP_OB, .text = "Show current with Callsigns",                      \
    .group = PP_DISPLAYFORMAT, .left = 12600, .top = 3960, .width = 2055, .height = 240,                     \
    .parent = &FrameMapPostOptions, .toolTip = "Only the last position of each unit, with its callsign.")    \
  X(OptionMapPostOTHER, PP_OB, .text = "Specify Other data files.", .group = PP_DISPLAYFORMAT,                \
    .left = 12600, .top = 4440, .width = 2055, .height = 240, .parent = &FrameMapPostOptions,                 \
    .toolTip = "A data file of your choice.")                                                                \
  /* the alternate-file buttons share a place: each shows only while its map program is chosen */            \
  X(changeimportSA, PP_BT, .text = "Change SA import file", .visible = false, .left = 12600, .top = 4680, .width = 2055, \
    .height = 255, .toolTip = "Choose another file for Street Atlas to import.")                             \
  X(changeimport, PP_BT, .text = "Change MapTech import file", .visible = false, .left = 12600, .top = 4800, .width = 2055, \
    .height = 255, .toolTip = "Choose another file for MapTech to import.")                                  \
  X(changeimportNGTOPO, PP_BT, .text = "Change TOPO! import file", .visible = false, .left = 12600,          \
    .top = 4800, .width = 2055, .height = 255, .toolTip = "Choose another file for TOPO! to import.")        \
  X(importSA, PP_BT, .text = "Import to Street Atlas", .visible = false, .left = 12360, .top = 6480,          \
    .width = 2175, .height = 240, .toolTip = "Imports the data file into Street Atlas now.")                  \
  X(autoimport, PP_BT, .text = "Import to MapTech", .visible = false, .left = 12360, .top = 6720,             \
    .width = 2175, .height = 255, .toolTip = "Imports the data file into MapTech now.")                       \
  X(ImportDelormeTopo, PP_BT, .text = "Import to TopoUSA", .visible = false, .left = 12360, .top = 7200,      \
    .width = 2175, .height = 255, .toolTip = "Imports the data file into TopoUSA now.")                       \
  X(ImportNatGeoTOPO, PP_BT, .text = "Import to TOPO!", .visible = false, .left = 12360, .top = 7680,        \
    .width = 2175, .height = 255, .toolTip = "Imports the data file into TOPO! now.")                        \
  /* file buttons */                                                                                         \
  X(ViewSA, PP_BT, .text = "VIEW/EDIT StreetAtlas File", .left = 10200, .top = 8400, .width = 1935,           \
    .height = 255, .toolTip = "Opens the Street Atlas file in the text editor.")                              \
  X(deletefileSA5button, PP_BT, .text = "< Delete File?", .left = 12240, .top = 8400, .width = 1935,          \
    .height = 255, .toolTip = "Deletes the Street Atlas file.")                                              \
  X(ViewNGTOPO, PP_BT, .text = "VIEW/EDIT NatGeoTOPO! File", .left = 10200, .top = 8760, .width = 1935,       \
    .height = 255, .toolTip = "Opens the TOPO! file in the text editor.")                                     \
  X(deletefileNGTOPObutton, PP_BT, .text = "Delete TOPO! File?", .left = 12240, .top = 8760, .width = 1935,   \
    .height = 255, .toolTip = "Deletes the TOPO! file.")                                                     \
  X(viewtxf, PP_BT, .text = "View txf", .left = 10200, .top = 9120, .width = 1935, .height = 240,            \
    .toolTip = "Opens the MapTech track file pinplot.txf.")                                                   \
  X(viewrxf, PP_BT, .text = "View rxf", .left = 10200, .top = 9360, .width = 1935, .height = 240,            \
    .toolTip = "Opens the MapTech route file pinplot.rxf.")                                                  \
  X(viewrxfhistory, PP_BT, .text = "View rxf history", .left = 12240, .top = 9360, .width = 1935,            \
    .height = 240, .toolTip = "Opens the MapTech route history pinplothistory.rxf.")                         \
  X(viewmxf, PP_BT, .text = "VIEW/EDIT Maptech MARKER format .MXF", .left = 10200, .top = 9600,               \
    .width = 1935, .height = 240, .toolTip = "Opens the MapTech marker file pinplot.mxf.")                    \
  X(viewmxfhistory, PP_BT, .text = "View mxf history", .left = 12240, .top = 9600, .width = 1935,            \
    .height = 240, .toolTip = "Opens the MapTech track history pinplothistory.mxf.")                         \
  X(viewwpt, PP_BT, .text = "View Ozi wpt", .left = 10200, .top = 9960, .width = 1935, .height = 255,        \
    .toolTip = "Opens the OziExplorer waypoint file pinplot.wpt.")                                           \
  X(ozitracklabel, PP_LB, .text = "OZI  TRACK plt  format", .left = 11040, .top = 10320, .width = 1935,      \
    .height = 240)                                                                                           \
  X(viewplt1, PP_BT, .text = "ID1", .left = 10200, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 1 (pinplotID1.plt).")                                    \
  X(viewplt2, PP_BT, .text = "ID2", .left = 10680, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 2 (pinplotID2.plt).")                                    \
  X(viewplt3, PP_BT, .text = "ID3", .left = 11160, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 3 (pinplotID3.plt).")                                    \
  X(viewplt4, PP_BT, .text = "ID4", .left = 11640, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 4 (pinplotID4.plt).")                                    \
  X(viewplt5, PP_BT, .text = "ID5", .left = 12120, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 5 (pinplotID5.plt).")                                    \
  X(viewplt6, PP_BT, .text = "ID6", .left = 12600, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 6 (pinplotID6.plt).")                                    \
  X(viewplt7, PP_BT, .text = "ID7", .left = 13080, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 7 (pinplotID7.plt).")                                    \
  X(viewplt8, PP_BT, .text = "ID8", .left = 13560, .top = 10560, .width = 435, .height = 240,                 \
    .toolTip = "Opens the OziExplorer track of unit 8 (pinplotID8.plt).")                                    \
  X(ODFcheckbox, PP_CB, .text = "ODF SPOTFIRES file", .left = 12960, .top = 10800, .width = 1815,            \
    .height = 255, .toolTip = "Checked: also writes the file for ODF SPOTFIRES.")                            \
  X(Command1, PP_BT, .text = "VIEW/EDIT   *SA5.txt", .left = 10200, .top = 10920, .width = 1215,              \
    .height = 255)                                                                                            \
  /* overlays */                                                                                             \
  X(FrameFileSelection, PP_FR, .text = "Select a File for Map Posting", .visible = false, .left = 5280,      \
    .top = 840, .width = 4215, .height = 5775, .layer = pinplot::Layer::Above)                               \
  X(Dir1, PP_DL, .left = 5400, .top = 1200, .width = 3975, .height = 2055, .parent = &FrameFileSelection)    \
  X(File1, PP_FL, .left = 5400, .top = 3360, .width = 3975, .height = 2055, .parent = &FrameFileSelection)   \
  X(Commandyesbrowseimportpath, PP_BT, .text = "SAVE as Auto-Import path", .left = 5400, .top = 5880,        \
    .width = 1815, .height = 495, .parent = &FrameFileSelection)                                             \
  X(Commandcancelbrowseimportpath, PP_BT, .text = "CANCEL changes to Auto-Import path", .left = 7560,        \
    .top = 5880, .width = 1815, .height = 495, .parent = &FrameFileSelection)                                \
  X(FrameNewSetup, PP_FR, .back = 0x0000C0, .visible = false, .left = 10920, .top = 11520, .width = 3975,    \
    .height = 2895, .layer = pinplot::Layer::Above)                                                          \
  X(LabelNewSetupText, PP_LB, .back = 0x0000C0, .fore = 0xFFFFFF, .left = 11040, .top = 11640, .width = 3735, \
    .height = 2175, .tag = "0", .parent = &FrameNewSetup)                                                    \
  X(CommandNewSetupCLOSE, PP_BT, .text = "CLOSE", .left = 11040, .top = 13920, .width = 1095, .height = 375, .parent = &FrameNewSetup) \
  X(CommandNewSetupBACK, PP_BT, .text = "BACK", .left = 12240, .top = 13920, .width = 1095, .height = 375, .parent = &FrameNewSetup) \
  X(CommandNewSetupNEXT, PP_BT, .text = "NEXT", .left = 13440, .top = 13920, .width = 1095, .height = 375, .parent = &FrameNewSetup) \
  /* menus: each entry names the menu that holds it (.parent; none for the menu bar), in order */            \
  X(filemenu, PP_MN, .text = "&File")                                                                        \
  X(menumaps, PP_MN, .text = "&Map file creation On/Off", .parent = &filemenu)                               \
  X(menumapsallON, PP_MN, .text = "All O&N (Turn on creation of ALL maps. <May slow down processing>)",      \
    .parent = &menumaps)                                                                                     \
  X(menuspeedup, PP_MN, .text = "All O&FF (Speeds up Pinplot by limiting map file creation)",                \
    .parent = &menumaps)                                                                                     \
  X(menucreatestreetatlasfiles, PP_MN, .text = "Create &Street Atlas files", .value = 1, .parent = &menumaps, \
    .separatorBefore = true)                                                                                 \
  X(menucreatemaptechfiles, PP_MN, .text = "Create &MapTech and OziExplorer files", .value = 1,              \
    .parent = &menumaps)                                                                                     \
  X(menucreatenatgeotopofiles, PP_MN, .text = "Create Nat.Geo.&TOPO! files", .value = 1, .parent = &menumaps) \
  X(menucreateozifiles, PP_MN, .text = "Create &OziExplorer files DISABLED", .visible = false, .value = 1,   \
    .parent = &menumaps)                                                                                     \
  X(menucreatenatgeotopoNowCallfile, PP_MN, .text = "Create New Nat.Geo.&Callsign NOW file.",                \
    .parent = &menumaps)                                                                                     \
  X(menucreatemapfilegpxkml, PP_MN, .text = "Create &GPX and KML files", .value = 1, .parent = &menumaps)      \
  X(DataMenu, PP_MN, .text = "&Data file management", .parent = &filemenu)                                   \
  X(maptechdatamenu, PP_MN, .text = "&MapTech data files", .parent = &DataMenu)                              \
  X(deleteTXF, PP_MN, .text = "Delete pinplot.&txf", .parent = &maptechdatamenu)                             \
  X(deleteRXF, PP_MN, .text = "Delete pinplot.&rxf", .parent = &maptechdatamenu)                             \
  X(deleteMXF, PP_MN, .text = "Delete only &MARKER datafile (pinplot.mxf", .parent = &maptechdatamenu)        \
  X(deleteMXFHISTORY, PP_MN, .text = "Delete pinplothistory.mxf", .parent = &maptechdatamenu)                \
  X(deleteRXFHISTORY, PP_MN, .text = "Delete pinplothistory.rxf", .parent = &maptechdatamenu)                \
  X(ngtopodatamenu, PP_MN, .text = "&National Geographic TOPO! data files", .parent = &DataMenu)             \
  X(deleteAllNGTOPO, PP_MN, .text = "Delete all Nat.Geo. TOPO! files", .parent = &ngtopodatamenu)            \
  X(ozidatamenu, PP_MN, .text = "&OziExplorer data files", .parent = &DataMenu)                              \
  X(deleteWPT, PP_MN, .text = "Delete pinplot.wpt", .parent = &ozidatamenu)                                  \
  X(deletePLTs, PP_MN, .text = "Delete all OziExplorer track (plt) files", .parent = &ozidatamenu)           \
  X(gpxkmldatamenu, PP_MN, .text = "&GPX and KML files", .parent = &DataMenu)                                  \
  X(viewgpx, PP_MN, .text = "View/Edit pinplot.&gpx", .parent = &gpxkmldatamenu)                               \
  X(viewkml, PP_MN, .text = "View/Edit pinplot.&kml", .parent = &gpxkmldatamenu)                               \
  X(deleteGPXKML, PP_MN, .text = "Delete the &GPX and KML files", .parent = &gpxkmldatamenu)                   \
  X(deletealldatafiles, PP_MN, .text = "Delete &ALL DATAFILES Except Archived files.", .parent = &DataMenu,  \
    .separatorBefore = true)                                                                                 \
  X(killeverything, PP_MN, .text = "&Fresh Start. WARNING! Deletes all data and archive files.",             \
    .parent = &DataMenu)                                                                                     \
  X(exit, PP_MN, .text = "&Exit", .parent = &filemenu, .separatorBefore = true)                              \
  X(stationsmenu, PP_MN, .text = "&Stations")                                                                \
  X(captureallincomingstations, PP_MN, .text = "Capture &ALL Incoming stations", .parent = &stationsmenu)    \
  X(captureallON, PP_MN, .text = "O&N", .parent = &captureallincomingstations, .shortcut = "Ctrl+A")         \
  X(captureallOFF, PP_MN, .text = "O&FF", .value = 1, .parent = &captureallincomingstations,                 \
    .shortcut = "Ctrl+O")                                                                                    \
  X(clearstationsmenu, PP_MN, .text = "&Clear all CallID boxes", .parent = &stationsmenu,                    \
    .separatorBefore = true)                                                                                 \
  X(cleartacticalsmenu, PP_MN, .text = "Clear all &Tactical Names", .parent = &stationsmenu)                 \
  X(findstaSA5, PP_MN, .text = "&Find Station in Street Atlas", .parent = &stationsmenu,                     \
    .separatorBefore = true)                                                                                 \
  X(preventdupes, PP_MN, .text = "Prevent &Duplicate postions (No more than 1 per minute)", .value = 1,      \
    .parent = &stationsmenu, .separatorBefore = true)                                                        \
  /* what is done under pressure, from the keyboard */                                                      \
  X(clearemergencymenu, PP_MN, .text = "Clear the &emergency shown", .parent = &stationsmenu,                \
    .shortcut = "Ctrl+E", .separatorBefore = true)                                                           \
  X(nextunitmenu, PP_MN, .text = "&Next unit", .parent = &stationsmenu, .shortcut = "Ctrl+N")                 \
  X(portsmenu, PP_MN, .text = "P&orts")                                                                       \
  X(DisplaySend, PP_MN, .text = "&Display the \"Send to Com Port\" box.", .parent = &portsmenu)              \
  X(hidesend, PP_MN, .text = "&Hide the \"Send to Com Port\" box", .visible = false, .parent = &portsmenu)   \
  X(comportmenu, PP_MN, .text = "Change Com &Port settings", .parent = &portsmenu)                           \
  X(comportkiss, PP_MN, .text = "The TNC on the com port speaks K&ISS", .parent = &portsmenu)                \
  X(TelnetActivate, PP_MN, .text = "Connect to &TELNET Server", .parent = &portsmenu, .shortcut = "Ctrl+T",  \
    .separatorBefore = true)                                                                                 \
  X(stoptelnetconnection, PP_MN, .text = "&Stop current telnet connection", .parent = &portsmenu,            \
    .shortcut = "Ctrl+S")                                                                                    \
  X(telnetreconnect, PP_MN, .text = "Reconnect telnet &automatically", .value = 1, .parent = &portsmenu)     \
  X(telnetfollowunits, PP_MN, .text = "Follow the tracked units on APRS-IS", .value = 1, .parent = &portsmenu) \
  X(kisstcpconnect, PP_MN, .text = "Connect to a &KISS TNC over TCP", .parent = &portsmenu,                  \
    .separatorBefore = true)                                                                                 \
  X(kisstcpstop, PP_MN, .text = "Stop the KISS TNC connection", .parent = &portsmenu)                        \
  X(takmeshmenu, PP_MN, .text = "Share the units with TAK on the &mesh (multicast)...", .parent = &portsmenu, \
    .separatorBefore = true)                                                                                 \
  X(takservermenu, PP_MN, .text = "Connect to a TAK &server...", .parent = &portsmenu)                         \
  X(taktlsmenu, PP_MN, .text = "TAK server with TLS and a client &certificate...", .parent = &portsmenu)        \
  X(takstopmenu, PP_MN, .text = "Stop the TAK links", .parent = &portsmenu)                                  \
  X(taktypemenu, PP_MN, .text = "TAK type of a slot's unit...", .parent = &portsmenu)                         \
  X(configurationmenu, PP_MN, .text = "&Configuration")                                                      \
  /* opens Form4Config, a window with nothing in it yet: offered once there is something to set */           \
  X(setconfiguraiton, PP_MN, .text = "&Set General Configuration Options (NOT YET WORKING)",                 \
    .enabled = false, .parent = &configurationmenu)                                                          \
  X(autoimportbrowse, PP_MN, .text = "&Browse for a file to Auto-Import", .parent = &configurationmenu,      \
    .separatorBefore = true)                                                                                 \
  X(autoimportpath, PP_MN, .text = "Manually Set MapTech Auto-Import File &Path", .visible = false,          \
    .parent = &configurationmenu)                                                                            \
  X(CreateBogusNGTOPOnowFile, PP_MN, .text = "Create a &Bogus Nat.Geo. TOPO file for TOPO Import Wizard",    \
    .parent = &configurationmenu)                                                                            \
  X(telnetsetup, PP_MN, .text = "Setup &TELNET connection information", .parent = &configurationmenu,        \
    .separatorBefore = true)                                                                                 \
  X(texteditorsetup, PP_MN, .text = "Choose the text &editor for the data files", .parent = &configurationmenu) \
  X(statusboardmenu, PP_MN, .text = "Status board for the command post (&web page)...",                  \
    .parent = &configurationmenu)                                                                            \
  X(mystationmenu, PP_MN, .text = "&My Station: callsign, path and transmitting...",                      \
    .parent = &configurationmenu)                                                                            \
  /* the operation: its record, the ICS 309 and ICS 214 logs, the units' tracks with their times */         \
  X(operationmenu, PP_MN, .text = "&Operation (ICS 309, ICS 214, tracks)", .parent = &configurationmenu,     \
    .separatorBefore = true)                                                                                 \
  X(operationsetup, PP_MN, .text = "&Operation, period and radio operator...", .parent = &operationmenu)     \
  X(newoperationperiod, PP_MN, .text = "Start a &new operational period", .parent = &operationmenu)         \
  X(ics309addrow, PP_MN, .text = "&Add a row to the communications log (a voice contact)...",               \
    .parent = &operationmenu, .separatorBefore = true)                                                       \
  X(ics309editrow, PP_MN, .text = "&Edit the text of a communications log row...", .parent = &operationmenu) \
  X(exportics309, PP_MN, .text = "Save the &communications log (ICS 309)...", .parent = &operationmenu,       \
    .separatorBefore = true)                                                                                 \
  X(exportics214, PP_MN, .text = "Save the &activity log (ICS 214)...", .parent = &operationmenu)             \
  X(exporttracks, PP_MN, .text = "Save the units' &tracks (GPX, KML) into a folder...", .parent = &operationmenu) \
  X(configreset, PP_MN, .text = "&Reset All settings to Program Defaults (Delete config file)",              \
    .parent = &configurationmenu, .separatorBefore = true)                                                   \
  X(pinplotwindowview, PP_MN, .text = "&Window")                                                             \
  X(compressedviewmenu, PP_MN, .text = "&Compressed View", .parent = &pinplotwindowview)                     \
  X(maxviewmenu, PP_MN, .text = "&Maximized View", .parent = &pinplotwindowview)                             \
  X(normalviewmenu, PP_MN, .text = "&Normal View", .parent = &pinplotwindowview)                             \
  X(unitplotmenu, PP_MN, .text = "&Unit Plot", .parent = &pinplotwindowview, .shortcut = "Ctrl+U",             \
    .separatorBefore = true)                                                                                   \
  X(messagesmenu, PP_MN, .text = "M&essages", .parent = &pinplotwindowview, .shortcut = "Ctrl+M")            \
  X(highcontrastmenu, PP_MN, .text = "&High contrast", .parent = &pinplotwindowview, .separatorBefore = true) \
  X(textsizemenu, PP_MN, .text = "&Text size", .parent = &pinplotwindowview)                                 \
  X(textsize100, PP_MN, .text = "&100 %", .value = 1, .parent = &textsizemenu)                               \
  X(textsize125, PP_MN, .text = "1&25 %", .parent = &textsizemenu)                                           \
  X(textsize150, PP_MN, .text = "1&50 %", .parent = &textsizemenu)                                           \
  X(textsize200, PP_MN, .text = "2&00 %", .parent = &textsizemenu)                                           \
  X(helpmenu, PP_MN, .text = "&Help")                                                                        \
  X(NewSetupWizard, PP_MN, .text = "&Setup Wizard (New Users) IN DEVELOPMENT", .enabled = false,             \
    .parent = &helpmenu)                                                                                     \
  X(pgmhelp, PP_MN, .text = "Pinplot program &HELP", .parent = &helpmenu, .shortcut = "F1",                  \
    .separatorBefore = true)                                                                                 \
  X(AboutMenu, PP_MN, .text = "&About", .parent = &helpmenu)                                                 \
  X(toggledebuglog, PP_MN, .text = "&Toggle Debug Log ON/OFF (pinplot.log)", .parent = &helpmenu,            \
    .separatorBefore = true)                                                                                 \
  X(checkforupdates, PP_MN, .text = "Check for Pinplot &Updates", .parent = &helpmenu,                       \
    .separatorBefore = true)                                                                                 \
  X(forceupdates, PP_MN, .text = "Force an Update NOW (even if I have new version)", .visible = false,       \
    .enabled = false, .parent = &helpmenu)                                                                   \
  X(importmenu, PP_MN, .text = "&POST to Map")

// Fields of the secondary windows that the logic touches: the speed dialog Form3, the reply
// window Form5Message and the status board's addresses. Registered as "<window>.<field>".
#define PP_BAUD 3
// Rows here have one argument more than the main list: a C++ identifier, then the registered name
// as a string, then the initializers. A name such as "Form3.Option1(3)" holds a dot and
// parentheses, so it cannot be an identifier, and an X written for the main list does not fit this
// one. The parents Form3, Form5Message and FormStatusBoard are rows of the main list and must be
// in scope. Places count from the control's own window, unlike those in frames. The speeds run
// from index 0 at 1200 to 7 at 115200, so number, caption and order change together.
#define PINPLOT_SECONDARY_FIELDS(X)                                                                          \
  X(Form3_Label1, "Form3.Label1", PP_LB, .text = "Select the BAUD rate  to use between Pinplot and your TNC Device", \
    .left = 240, .top = 120, .width = 4935, .height = 615, .parent = &Form3)                                 \
  X(Form3_Option1_0, "Form3.Option1(0)", PP_OB, .text = "1200, 8, N, 1", .group = PP_BAUD, .left = 360,      \
    .top = 840, .width = 2295, .height = 255, .parent = &Form3)                                              \
  X(Form3_Option1_1, "Form3.Option1(1)", PP_OB, .text = "2400, 8, N, 1", .group = PP_BAUD, .left = 360,      \
    .top = 1200, .width = 2295, .height = 255, .parent = &Form3)                                             \
  X(Form3_Option1_2, "Form3.Option1(2)", PP_OB, .text = "4800, 8, N, 1", .group = PP_BAUD, .left = 360,      \
    .top = 1560, .width = 2295, .height = 255, .parent = &Form3)                                             \
  X(Form3_Option1_3, "Form3.Option1(3)", PP_OB, .text = "9600, 8, N, 1", .group = PP_BAUD, .left = 360,      \
    .top = 1920, .width = 2295, .height = 255, .parent = &Form3)                                             \
  /* the speeds of USB KISS TNCs, in a second column */                                                       \
  X(Form3_Option1_4, "Form3.Option1(4)", PP_OB, .text = "19200, 8, N, 1", .group = PP_BAUD, .left = 2880,    \
    .top = 840, .width = 2295, .height = 255, .parent = &Form3)                                              \
  X(Form3_Option1_5, "Form3.Option1(5)", PP_OB, .text = "38400, 8, N, 1", .group = PP_BAUD, .left = 2880,    \
    .top = 1200, .width = 2295, .height = 255, .parent = &Form3)                                             \
  X(Form3_Option1_6, "Form3.Option1(6)", PP_OB, .text = "57600, 8, N, 1", .group = PP_BAUD, .left = 2880,    \
    .top = 1560, .width = 2295, .height = 255, .parent = &Form3)                                             \
  X(Form3_Option1_7, "Form3.Option1(7)", PP_OB, .text = "115200, 8, N, 1", .group = PP_BAUD, .left = 2880,   \
    .top = 1920, .width = 2295, .height = 255, .parent = &Form3)                                             \
  X(Form3_Command_OK, "Form3.Command_OK", PP_BT, .text = "OK", .left = 360, .top = 2520, .width = 1215,      \
    .height = 375, .parent = &Form3)                                                                         \
  X(Form3_Command_CANCEL, "Form3.Command_CANCEL", PP_BT, .text = "CANCEL", .left = 1800, .top = 2520,        \
    .width = 1215, .height = 375, .parent = &Form3)                                                          \
  X(Form5_LabelMsgReply, "Form5Message.LabelMsgReply", PP_LB, .text = "REPLY", .left = 120, .top = 120,      \
    .width = 1215, .height = 360, .fontSize = 12, .bold = true, .parent = &Form5Message)                     \
  X(Form5_TextMsgSend, "Form5Message.TextMsgSend", PP_TF, .maxLength = 39, .left = 120, .top = 480,          \
    .width = 7215, .height = 435, .fontSize = 13.8, .parent = &Form5Message,                                 \
    .toolTip = "Maximum 39 Chars for message reply.")                                                        \
  X(Form5_TextMsgFrom, "Form5Message.TextMsgFrom", PP_TF, .text = "PINPLOT", .maxLength = 10, .left = 1920,  \
    .top = 1080, .width = 2415, .height = 435, .fontSize = 13.8, .parent = &Form5Message)                    \
  X(Form5_LabelReplySentString, "Form5Message.LabelReplySentString", PP_LB,                                  \
    .text = "Reply string sent to radio will show here.", .left = 120, .top = 1680, .width = 7215,           \
    .height = 615, .fontSize = 9.6, .border = true, .parent = &Form5Message)                                 \
  X(Form5_CommandMsgSEND, "Form5Message.CommandMsgSEND", PP_BT, .text = "SEND from:", .left = 120,           \
    .top = 1080, .width = 1695, .height = 435, .parent = &Form5Message)                                                                         \
  X(FormStatusBoard_LabelUrls, "FormStatusBoard.LabelUrls", PP_LB, .left = 120, .top = 5040, .width = 5160,  \
    .height = 1680, .parent = &FormStatusBoard)
