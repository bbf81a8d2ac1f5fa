‹Attribute VB_Name = "modBlocks"
Public Type Pair
    A As Long
End Type
Sub S()
    Select Case x
    Case 1: y = 2
    Case Else
        If a And _
           b Then
            Do While c: c = c - 1: Loop
        ElseIf d Then x = 1 Else x = 2
        End If
    End Select
    #If Win64 Then
    With obj: .Print "a: 'b": End With
    #End If
    ' <PageBreak>
    Rem <Img SRC=missing.png>
    s = "long string with many words that wraps at the end of the line and goes on and on"
End Sub
