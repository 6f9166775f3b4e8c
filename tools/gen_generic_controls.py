import re
L=[]
a=L.append
MOD='onFill="1" onColor="ornYellow" onLineThickness="0" offFill="0" offColor="ornYellowDim" offLineThickness="1.5"'
def mod(x,y): return f'<Widget name="modifier" bounds="{x},{y},6,6" {MOD}/>'
a('  <!-- Parameter control templates. Knobs and sliders sit on the page grid of 85 x 180 (pages with a');
a('       tighter grid use the compact kinds); text is 15 px, the value arc is the accent aqua. -->')
a('  <GenericControls>')
knobs=[('knob',83,136,41.5,60,'big','2,6,79,18',0,'0,100,83,36','0,96,20,20',0.8),
('knobCompact',83,120,41.5,60,'big','2,6,79,18',0,'0,100,83,20','0,96,20,20',0.6),
('knobSmall',71,136,35.5,60,'big','2,6,67,18',0,'0,100,71,36',None,0.8),
('knobMini',80,76,40,29,'mini','2,20,76,18',1,'0,58,80,18',None,0.8),
('knobMiniWide',124,76,62,29,'mini','24,20,76,18',1,'0,58,124,18',None,0.8),
('knobMiniReadout',80,96,40,50,'mini','2,2,76,18',0,'0,78,80,18',None,0.8),
('knobMiniReadout2',80,108,40,50,'mini','2,2,76,18',0,'0,78,80,30',None,0.8),
('knobPerform',58,58,29,29,'mini','2,20,76,18',1,'0,58,1,1',None,0.8)]
for n,w,h,cx,cy,size,field,hide,lab,gm,mhs in knobs:
    d=(58.85,46.2,57.85) if size=='big' else (51.36,39.36,50.36)
    def f(v): return ('%g'%v)
    s=(f'    <Widget name="{n}" bounds="0,0,{w},{h}" knobBase="controls/knob_base.svg" knobBaseRect="0,0,{f(d[0])},{f(d[0])}"\n'
       f'            knobTop="controls/knob_top.svg" knobTopRect="0,0,{f(d[1])},{f(d[1])}" arcBounds="0,0,{f(d[2])},{f(d[2])}"\n'
       f'            knobCenter="{f(cx)},{f(cy)}" arcWidth="3" arcValueColor="ornAqua" arcDirection="forward"\n'
       f'            fieldRect="{field}" fieldColor="black" fieldFont="_fdn_regular.stf" fieldFontSize="15" fieldFontColor="white"\n'
       f'            fieldTextJustify="centred" fieldMinHorzScaling="{f(mhs)}" fieldTextRect="0,0,0,0" fieldHide="{hide}"\n')
    if n!='knobPerform':
        s+=f'            labelFont="_fdn_regular.stf" labelFontColor="FF888888" labelFontSize="15" labelTextJustify="centredTop"\n'
    else:
        s+=f'            labelFontColor="FF888888" labelTextJustify="centredTop"\n'
    s+=f'            labelTextRect="{lab}"'
    if gm: s+=f'\n            globalmix_up="controls/globalmix_up.svg" globalmix_down="controls/globalmix_down.svg" globalmix_placement="{gm}"'
    s+='>\n'
    s+=f'      {mod(f(cx-3),f(cy-3))}\n    </Widget>'
    a(s)
sliders=[('slider',73,320,'0,38,73,230','0,205,73,73',28,205,1,'2,6,69,18','0,280,73,40','controls/slider_slot.svg','controls/slider_fader.svg',(33.5,30)),
('hslider',182,80,'4,22,174,40','0,22,40,40',1,141,0,'56,2,69,18','0,62,182,18','controls/hslider_slot.svg','controls/hslider_fader.svg',(172,4)),
('sliderMiniA',35,285,'0,45,35,220','0,45,35,23',49,239,1,'0,0,35,18','0,265,35,18','controls/slider_slot.svg','controls/slider_fader.svg',None),
('sliderMiniB',35,285,'0,45,35,220','0,45,35,23',49,239,1,'0,20,35,18','0,265,35,18','controls/slider_slot.svg','controls/slider_fader.svg',None)]
for n,w,h,slot,fader,tmin,tmax,vert,field,lab,simg,fimg,m in sliders:
    s=(f'    <Widget name="{n}" bounds="0,0,{w},{h}" imageSlot="{simg}" slotRect="{slot}" imageFader="{fimg}" faderRect="{fader}"\n'
       f'            faderTravelMin="{tmin}" faderTravelMax="{tmax}" vertical="{vert}"\n'
       f'            fieldRect="{field}" fieldColor="black" fieldFont="_fdn_regular.stf" fieldFontSize="13" fieldFontColor="white"\n'
       f'            fieldTextJustify="centred" fieldMinHorzScaling="0.6" fieldTextRect="0,0,0,0"\n'
       f'            labelFont="_fdn_regular.stf" labelFontColor="FF888888" labelFontSize="13" labelTextJustify="centredTop" labelTextRect="{lab}"')
    if n=='slider': s+=' background="controls/slider_back.png" backgroundRect="0,38,73,230"'
    if m: s+=f'>\n      {mod(m[0],m[1])}\n    </Widget>'
    else: s+='/>'
    a(s)
LAB='font="_fdn_regular.stf" fontSize="15" fontColor="FF888888" maxLineCount="2" borderSize="0" textJustify="centredTop"'
def toggle(n,b,sw,imgs,lab,mhs,mk):
    s=f'    <Widget name="{n}" bounds="{b}">\n'
    s+=f'      <Widget name="svgButton" bounds="{sw}" style="ImageStretched" {imgs}/>\n'
    if lab: s+=f'      <Widget name="label" bounds="{lab}" {LAB} minHorzScale="{mhs}"/>\n'
    s+=f'      {mod(*mk)}\n    </Widget>'
    a(s)
sv='imageNormal="controls/switch_off.svg" imageOver="controls/switch_off.svg" imageDown="controls/switch_off.svg" imageNormalOn="controls/switch_on.svg" imageOverOn="controls/switch_on.svg" imageDownOn="controls/switch_on.svg"'
sh=sv.replace('switch_off','switch_h_off').replace('switch_on','switch_h_on')
toggle('togglePerform','0,0,68,68','0,0,68,68',sv,None,None,(31,61))
toggle('toggle','0,0,83,136','0,8,83,83',sv,'0,100,83,36',0.8,(38,88))
toggle('toggleHorz','0,0,83,55','14,2,55,34',sh,'0,40,83,15',0.8,(6,16))
toggle('toggle-halfwidth','0,0,42,136','-20,8,83,83',sv,'0,100,42,36',1.0,(18,88))
toggle('toggleCompact','0,0,83,116','0,0,83,83',sv,'0,92,83,24',1.0,(38,80))
for fn in ['record','play','overdub','once','reverse','undo']:
    up=f'controls/tap_raised.svg,controls/looper_{fn}_off.svg'; dn=f'controls/tap_pressed.svg,controls/looper_{fn}_on.svg'
    imgs=f'imageNormal="{up}" imageOver="{up}" imageDown="{dn}" imageNormalOn="{dn}" imageOverOn="{dn}" imageDownOn="{dn}"'
    toggle(f'toggle-looper-{fn}','0,0,83,136','6,14,72,72',imgs,'0,100,83,36',1.0,(38,88))
def btn(n,w,h):
    a(f'    <Widget name="{n}" bounds="0,0,{w},{h}" buttonCornerSize="5" borderThickness="1.5" borderNormalColor="&frame;"\n'
      f'            borderOverColor="&textDim;" borderDownColor="&accent;" fillNormalColor1="&panel;" fillNormalColor2="&panel;"\n'
      f'            fillOverColor1="&raised;" fillOverColor2="&raised;" fillDownColor1="&field;" fillDownColor2="&field;"\n'
      f'            labelNormalColor="&text;" labelOverColor="&textBright;" labelDownColor="&accent;" labelFont="_fdn_demi.stf"\n'
      f'            labelFontSize="13" labelJustify="centred" labelBounds="0,0,{w},{h}" toggleMode="0" useFocusRect="1"/>')
btn('btnRectangle',75,30); btn('btnRectangleLong',160,30); btn('btnSquare',34,34)
RO=lambda b,extra='': f'<Widget name="readout" bounds="{b}" backgroundColor="black" font="_fdn_regular.stf" fontSize="15" fontColor="white" textJustify="centred" minHorzScaling="0.7" strokeWidth="1" strokeColor="&frame;" strokeColorFocus="&accent;"{extra}/>'
def meter(n,w,h,mb,mtype,ro,lab,horz=False,preclip=0.8,clip=0.95):
    s=f'    <Widget name="{n}" bounds="0,0,{w},{h}">\n'
    x,y,mw,mh=mb
    s+=f'      <Widget name="slotMeter" bounds="{x-2},{y-2},{mw+4},{mh+4}" radius="3" fillColor="black"/>\n'
    s+=(f'      <Widget name="meter" bounds="{x},{y},{mw},{mh}" type="{mtype}" horizontal="{1 if horz else 0}" fillColorOn="&info;" fillColorOff="&field;"\n'
        f'              fillColorOnPreClip="&accent;" fillColorOffPreClip="&field;" fillColorOnClip="&negative;" fillColorOffClip="&field;"\n'
        f'              preclipAt="{preclip}" clipAt="{clip}"/>\n')
    if ro:
        ed=' editable="0"'
        s+='      '+RO(ro, ed)+'\n'
    if lab: s+=f'      <Widget name="label" bounds="{lab}" {LAB} minHorzScale="0.8"/>\n'
    s+='    </Widget>'
    a(s)
meter('meterRelVertNoReadout',83,160,(35,8,14,110),'relative',None,'0,124,83,36')
meter('meterVuVert',83,160,(35,28,14,90),'vu','2,2,79,18','0,124,83,36')
meter('meterGainVert',83,160,(35,28,14,90),'gain','2,2,79,18','0,124,83,36')
meter('meterGainVertShort',83,136,(35,26,14,68),'gain','2,2,79,18','0,100,83,36')
meter('meterGainVertNoReadout',83,160,(35,8,14,110),'gain',None,'0,124,83,36')
meter('meterRelHorzNoReadout',170,40,(4,4,162,10),'relative',None,'0,20,170,18',True)
meter('meterGainHeadroom',83,160,(35,28,14,90),'gain','2,2,79,18','0,124,83,36')
def label(n,b,font,size,col,just,extra=''):
    a(f'    <Widget name="{n}" bounds="{b}" font="{font}" fontSize="{size}" fontColor="{col}" textJustify="{just}" borderSize="0"{extra}/>')
label('sectionLabel','0,0,255,20','_fdn_demi.stf',14,'&text;','centred',' groupLines="1" groupLinesStyle="0" groupLinesColor="&frame;" groupLinesWidth="1" maxLineCount="1"')
label('labelBold','0,0,83,20','_fdn_demi.stf',15,'&text;','centredLeft',' maxLineCount="1"')
label('labelPage','0,0,120,24','_fdn_demi.stf',15,'&text;','centred',' maxLineCount="1"')
label('labelCabName','0,0,250,24','_fdn_regular.stf',15,'white','centredLeft',' maxLineCount="1"')
label('labelSliderTicks','0,0,30,230','_fdn_regular.stf',11,'&textDim;','topRight',' text="+12&#10;&#10;&#10;&#10;0&#10;&#10;&#10;&#10;-12" maxLineCount="9"')
label('labelModifier','0,0,83,18','_fdn_regular.stf',13,'&info;','centredLeft',' maxLineCount="1"')
label('labelSeperator','0,0,2,100','_fdn_regular.stf',11,'&frame;','centred',' backgroundColor="&frame;"')
label('emptyControl','0,0,83,20','_fdn_regular.stf',11,'&textDim;','centred')
label('labelMenuArrow','0,0,20,20','_fdn_demi.stf',20,'FF888888','centred',' text="&#201;" mouseOverTextColor="white"')
label('labelExpertHeader','0,0,160,20','_fdn_demi.stf',14,'&textDim;','centredLeft',' maxLineCount="1"')
def rctrl(n,b,ro,lab,extra=''):
    a(f'    <Widget name="{n}" bounds="{b}">\n      {RO(ro,extra)}\n      <Widget name="label" bounds="{lab}" {LAB} minHorzScale="0.8"/>\n    </Widget>')
rctrl('readoutCtrl','0,0,83,60','2,6,79,20','0,30,83,30')
rctrl('readoutCtrl8','0,0,83,60','2,6,79,20','0,30,83,30',' input_restrictions_length="8"')
rctrl('readoutNameLong','0,0,250,50','0,0,250,24','0,28,250,20')
rctrl('readoutNameShort','0,0,160,50','0,0,160,24','0,28,160,20')
rctrl('readoutNameShortRO','0,0,160,50','0,0,160,24','0,28,160,20',' editable="0"')
a('    <Widget name="readoutLeftLabel" bounds="0,0,170,24">\n'
  f'      {RO("110,0,60,24")}\n'
  f'      <Widget name="label" bounds="0,0,105,24" font="_fdn_regular.stf" fontSize="15" fontColor="FF888888" textJustify="centredRight" borderSize="0" maxLineCount="1" minHorzScale="0.8"/>\n    </Widget>')
for n,b in [('readoutValueFloat','0,0,60,24'),('readoutValueInt','0,0,60,24'),('readoutMidiBlock','0,0,60,24')]:
    a(f'    <Widget name="{n}" bounds="{b}" backgroundColor="black" font="_fdn_regular.stf" fontSize="15" fontColor="white"\n'
      f'            textJustify="centred" minHorzScaling="0.7" strokeWidth="1" strokeColor="&frame;" strokeColorFocus="&accent;"/>')
a('  </GenericControls>')
gc='\n'.join(L)
p='resources/app/__components.xml'
s=open(p).read()
assert '<GenericControls/>' in s
s=s.replace('  <GenericControls/>',gc,1)
PL=[('LAYOUT_MIXER0','305,50,85,180','0,0,0,0',None,None,None),
('LAYOUT_MIXER1','305,50,85,180','1179,50,85,180','1188,360','1188,325',None),
('LAYOUT_MIXER2','305,50,85,180','1094,50,85,180','1188,360','1104,360',None),
('LAYOUT_MIXER2_XTRA','305,50,85,180','1089,22,85,218','1188,360','1104,360',None),
('LAYOUT_MIXER3','305,50,85,180','1014,50,85,180','1188,360','1104,360',None),
('LAYOUT_MIXER3_XTRA','305,50,85,180','1014,22,85,127','1188,360','1104,360','1020,360'),
('LAYOUT_GEQ','305,50,77,180','1094,50,85,180','1188,360','1104,360',None),
('LAYOUT_GEQ_MIXER1','305,50,77,180','1179,50,85,180','1188,360','1104,360',None),
('LAYOUT_AMP_GEQ','305,50,80,180','1094,50,85,180','1188,360','1104,360',None),
('LAYOUT_AMP_MIXER2','305,22,85,210','1094,22,85,210','1188,360','1104,360',None),
('LAYOUT_MBC','305,50,85,180','1159,50,85,180','1188,360','1104,360',None),
('LAYOUT_LOOPER_MIXER1','305,35,85,195','1179,35,85,195','1188,360','1104,360',None),
('MODIFIER_DIALOG','10,80,85,150','0,0,0,0',None,None,None),
('SEQUENCER_DIALOG','10,10,37,150','0,0,0,0',None,None,None)]
pl=['  <!-- Page grids of the effect editor: parameter and mixer origins and spacings, and the places of','       the bypass, ignore-scene and kill-dry buttons. -->','  <PageLayouts>']
for n,pp,m,b,i,k in PL:
    px,py,psx,psy=pp.split(','); mx,my,msx,msy=m.split(',')
    s2=f'    <PageLayout name="{n}" parametersX="{px}" parametersY="{py}" parametersSpacingX="{psx}" parametersSpacingY="{psy}"\n                mixerX="{mx}" mixerY="{my}" mixerSpacingX="{msx}" mixerSpacingY="{msy}"'
    for an,v in [('btnBypassPosition',b),('btnIgnoreScenePosition',i),('btnKillDryPosition',k)]:
        if v: s2+=f' {an}="{v}"'
    pl.append(s2+'/>')
pl.append('  </PageLayouts>')
assert '<PageLayouts/>' in s
s=s.replace('  <PageLayouts/>','\n'.join(pl),1)
open(p,'w').write(s)
