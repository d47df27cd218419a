OziExplorer Track Point File Version 2.1 CREATED BY PINPLOT
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,ZS6ABC-7              ,0,0,2,8421376
50
-25.752, 28.189,0,   -777,, ,14:31
